#!/usr/bin/env bash
# Records the minute (or any span) to an MP4 with the capture tool: installs
# what is missing (ffmpeg among it), builds the tool in Release and runs it in
# the data folder; without a display, on a virtual one with Mesa's software
# renderer. The arguments go to the tool; without any it records the whole
# minute at 1920x1080, 60 frames a second, into out/minute.mp4.
#   scripts/record.sh
#   scripts/record.sh --video out/finale.mp4 --from 50 --to 62 --size 1280x720
# Paths are taken from the project's root; their folders are made.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --record
cmake --preset linux-release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target orvenna_capture

args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--video out/minute.mp4)
# The tool runs in data/: paths given relative to the root are made absolute.
for i in "${!args[@]}"; do
  case "${args[$i]}" in
    --video|--frames|--out)
      next=$((i + 1))
      if [ "$next" -lt ${#args[@]} ]; then
        [[ "${args[$next]}" == /* ]] || args[$next]="$root/${args[$next]}"
        mkdir -p "$(dirname "${args[$next]}")"
      fi ;;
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
