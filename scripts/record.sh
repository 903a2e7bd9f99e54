#!/usr/bin/env bash
# Records the minute (or any span) to an MP4 with the capture tool: installs
# what is missing (ffmpeg among it), builds the tool in Release and runs it in
# the data folder; without a display, on a virtual one with Mesa's software
# renderer. The arguments go to the tool; without any it records the whole
# minute at 1920x1080, 60 frames a second, into out/minute.mp4. Output paths
# are taken from the project's root. --help tells more.
set -euo pipefail

usage="usage: scripts/record.sh [CAPTURE-OPTION...]   (none: --video out/minute.mp4)"
help() {
  cat <<EOF
$usage

Records the demo with its capture tool: installs what is missing
(scripts/install-deps.sh --record: ffmpeg, which encodes the MP4, among it),
builds build/tools/orvenna_capture in Release and runs it in data/, on a
virtual display with Mesa's software renderer when there is no display. The
options are the capture tool's (build/tools/orvenna_capture --help tells more).
Without any, it records the whole minute at 1920x1080, 60 frames a second,
into out/minute.mp4.

Output paths (--video, --frames, --soundtrack, --out) are taken from the
project's root, wherever the script is started from (not from data/, where the
tool runs); absolute paths are kept; their folders are made. A still without
--out goes to out/frame.png.

A recording, every frame from --from to --to as the demo plays at --fps:
  --video FILE.mp4       an MP4 with the soundtrack (default out/minute.mp4 when
                         no option is given)
  --frames FOLDER        numbered PNG frames and soundtrack.wav instead
  --from SECONDS         start of the span (default 0)
  --to SECONDS           end of the span (default: the end of the flight, 64)
The soundtrack alone, without a window:
  --soundtrack FILE.wav  the sound of the span --from to --to (none by default)
A still (without the three above):
  --still SECONDS        the very frame a recording shows at SECONDS
  --out FILE.png         the picture (default out/frame.png)
  --t SECONDS, --e SECONDS, --flight SECONDS, --warmup-frames N
                         a moment set by hand (defaults 10, --t, none, 0)
Any of them:
  --fps N                frames a second, 1 to 240 (default 60)
  --size WxH             default 1920x1080 for a recording, 1280x720 for a still
  --camera X,Y,Z,YAW,PITCH, --look-from X,Y,Z --look-at X,Y,Z
                         a fixed camera (default: the scripted flight)
  --antialiasing N, --shadows 0|1
                         the finished look (default: data/config.txt's, 4 and 1)
  --supersample S        each frame drawn S times as large and filtered down,
                         1 to 4 (default 1)
  --gl-debug             the GL driver's debug messages on standard error (off)
  -h, --help             this help

Examples:
  scripts/record.sh
  scripts/record.sh --video out/finale.mp4 --from 50 --to 62 --size 1280x720
  scripts/record.sh --soundtrack out/minute.wav

Exit status: the capture tool's: 0 written; 1 failed; 2 bad usage; 3 ffmpeg
missing, PNG frames written instead of the MP4; 130 interrupted. A failed
install or build stops it with that step's status.
EOF
}

# The command line is checked before anything is installed or built. Every
# option but --gl-debug takes a value, which the tool checks.
args=("$@")
outputs=0
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    -h|--help) help; exit 0 ;;
    --gl-debug) ;;
    --video|--frames|--soundtrack|--out|--t|--e|--flight|--warmup-frames|--still|--from|--to|--fps|--size|\
    --camera|--look-from|--look-at|--antialiasing|--shadows|--supersample)
      if [ $((i + 1)) -ge ${#args[@]} ]; then
        echo "record.sh: missing value after ${args[$i]}" >&2; echo "$usage" >&2; exit 2
      fi
      case "${args[$i]}" in --video|--frames|--soundtrack|--out) outputs=1 ;; esac
      i=$((i + 1)) ;;
    *) echo "record.sh: unknown option ${args[$i]}" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
if [ ${#args[@]} -eq 0 ]; then
  args=(--video out/minute.mp4)
elif [ "$outputs" -eq 0 ]; then
  args+=(--out out/frame.png)  # a still: not the tool's default, in data/
fi

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --record
source scripts/generator.sh
# A build folder that exists keeps its settings; building it reconfigures what changed.
[ -f build/CMakeCache.txt ] || cmake --preset linux-release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target orvenna_capture

# The tool runs in data/: output paths, taken from the root, are made absolute.
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --gl-debug) ;;
    --video|--frames|--soundtrack|--out)
      i=$((i + 1))
      [[ "${args[$i]}" == /* ]] || args[$i]="$root/${args[$i]}"
      mkdir -p "$(dirname "${args[$i]}")" ;;
    *) i=$((i + 1)) ;;
  esac
done

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb
  # The software renderer reports 4.5; these ask it for the 4.6 core context.
  export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
fi
cd data
status=0
../build/tools/orvenna_capture "${args[@]}" || status=$?
exit "$status"
