#!/usr/bin/env bash
# Black-box checks of the capture tool's recording: a tiny MP4 as ffprobe sees
# it, with its soundtrack, the same frames every time, a recorded frame equal to
# the still of the same moment, a still from a tool started away from its files,
# the frames written instead when no ffmpeg is found, and the failures (a bad
# path, a failing ffmpeg, Ctrl-C, a folder in the way), each with its message
# and exit status and nothing left under the final name.
# Usage: run_recording_checks.sh CAPTURE_BINARY DATA_DIR
# Needs a display, ffmpeg and ffprobe, ImageMagick and python3.
set -uo pipefail
capture=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sanitizer run preloads its runtime into the tool; ffmpeg, which the tool
# starts, inherits the environment and must run without it.
if [ -n "${ORVENNA_DEMO_PRELOAD:-}" ]; then
  mkdir -p "$work/plain"
  printf '#!/bin/sh\nunset LD_PRELOAD\nexec %s "$@"\n' "$(command -v ffmpeg)" > "$work/plain/ffmpeg"
  chmod +x "$work/plain/ffmpeg"
  PATH="$work/plain:$PATH"
fi
real_path=$PATH
# ORVENNA_TEST_TREE names a small tree to grow instead of the shipped one (the
# sanitizer build's run): a data folder of links with that tree file.
if [ -n "${ORVENNA_TEST_TREE:-}" ]; then
  mkdir "$work/data"
  for entry in "$data"/*; do ln -s "$entry" "$work/data/"; done
  rm "$work/data/treeconfig.txt"
  cp "$ORVENNA_TEST_TREE" "$work/data/treeconfig.txt"
  data=$work/data
fi

# The recording is the subject here, not the finished look (which
# run_finished_look_checks.sh measures): one sample a pixel and no shadow, as
# cheap as a frame comes on the software renderer.
plain_look=(--antialiasing 0 --shadows 0)

# run NAME ARGS...: the tool in the data folder; sets $status, $out, $err.
run() {
  local name=$1
  shift
  (cd "$data" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "$capture" "$@" "${plain_look[@]}" \
     > "$work/$name.out" 2> "$work/$name.err" < /dev/null)
  status=$?
  out=$(< "$work/$name.out")
  err=$(< "$work/$name.err")
}

# same_frames A.png B.png: equal but for one level of rounding in under 0.1%
# of the channels (the fireworks' additive blend may add in another order).
same_frames() {
  convert "$1" rgb:"$work/a.rgb" && convert "$2" rgb:"$work/b.rgb" || return 1
  python3 - "$work/a.rgb" "$work/b.rgb" <<'PY'
import sys
a, b = (open(p, 'rb').read() for p in sys.argv[1:3])
if len(a) != len(b) or not a:
    sys.exit("different sizes")
diffs = [abs(x - y) for x, y in zip(a, b) if x != y]
if diffs and (max(diffs) > 1 or len(diffs) > len(a) // 1000):
    sys.exit(f"{len(diffs)} of {len(a)} channels differ, by up to {max(diffs)}")
PY
}

# A tiny recording: 1 s at 10 frames a second, 160x90.
run tiny --video "$work/tiny.mp4" --from 10 --to 11 --fps 10 --size 160x90
check "a tiny recording ends with status 0 (was $status)" test "$status" -eq 0
check "it says where the video went" grep -q "^Saved $work/tiny.mp4" <<< "$out"
probe=$(ffprobe -v error -count_frames -select_streams v:0 \
          -show_entries stream=codec_name,width,height,pix_fmt,nb_read_frames:format=duration \
          -of default=noprint_wrappers=1 "$work/tiny.mp4" 2>&1)
for field in codec_name=h264 width=160 height=90 pix_fmt=yuv420p nb_read_frames=10 duration=1.000000; do
  check "ffprobe: $field" grep -qx "$field" <<< "$probe"
done
# The soundtrack of the same second goes with it.
audio=$(ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels \
          -of default=noprint_wrappers=1 "$work/tiny.mp4" 2>&1)
for field in codec_name=aac sample_rate=48000 channels=2; do
  check "ffprobe, the sound: $field" grep -qx "$field" <<< "$audio"
done
volume=$(ffmpeg -hide_banner -nostats -i "$work/tiny.mp4" -map 0:a -af volumedetect -f null - 2>&1 |
           awk '/mean_volume/ { print $5 }')
check "the sound is not silence (mean ${volume:-none} dB)" awk -v v="${volume:--999}" 'BEGIN { exit !(v > -40) }'
check "the sound track handed to ffmpeg is gone" test ! -e "$work/tiny.mp4.soundtrack.wav"
moov=$(grep -obUa moov "$work/tiny.mp4" | head -n1 | cut -d: -f1)
mdat=$(grep -obUa mdat "$work/tiny.mp4" | head -n1 | cut -d: -f1)
check "the index (moov) comes before the frames (mdat)" test "${moov:-999999999}" -lt "${mdat:-0}"
check "no temporary file is left" test ! -e "$work/tiny.mp4.part"

# A span of the finale twice, and the still of one of its moments.
span=(--from 55 --to 55.5 --fps 10 --size 320x180)
run first --frames "$work/first" "${span[@]}"
check "a recording of frames ends with status 0 (was $status)" test "$status" -eq 0
check "the frames' command joins them with their sound" \
  grep -q "ffmpeg -framerate 10 -i $work/first/frame-%06d.png -i $work/first/soundtrack.wav" <<< "$out"
check "the span's soundtrack is beside the frames, half a second long" \
  test "$(stat -c %s "$work/first/soundtrack.wav" 2>/dev/null)" -eq $((44 + 24000 * 4))
run second --frames "$work/second" "${span[@]}"
count=$(ls "$work/first"/*.png 2>/dev/null | wc -l)
check "the span is 5 frames (found $count)" test "$count" -eq 5
for f in "$work"/first/frame-*.png; do
  check "two recordings agree at $(basename "$f")" same_frames "$f" "$work/second/$(basename "$f")"
done
check "the frames show the bursts (not a dark frame)" \
  awk -v m="$(identify -format '%[fx:maxima]' "$work/first/frame-000003.png")" 'BEGIN { exit !(m > 0.5) }'
run still --still 55.3 --fps 10 --size 320x180 --out "$work/still.png"
check "the still of 55.3 s is the recording's frame 3" same_frames "$work/still.png" "$work/first/frame-000003.png"

# Started in another folder, with the demo's files beside the tool (as in the
# Windows package): it works in its own folder, says so in one line, and the
# still goes where the relative path points from where it was started.
mkdir -p "$work/beside" "$work/elsewhere"
cp -r "$data"/. "$work/beside"/
cp "$capture" "$work/beside/"
(cd "$work/elsewhere" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" \
   exec "$work/beside/$(basename "$capture")" --still 10 --size 160x90 "${plain_look[@]}" --out moved.png \
   > "$work/elsewhere.out" 2> "$work/elsewhere.err" < /dev/null)
status=$?
check "started elsewhere, a still gives status 0 (was $status)" test "$status" -eq 0
check "it is written where it was started" test -s "$work/elsewhere/moved.png"
check "it says where it works, in one line" \
  test "$(grep -c "^No config.txt in $work/elsewhere: working in the program's folder, $work/beside\$" "$work/elsewhere.err")" -eq 1
check "it found the demo's files there" bash -c "! grep -q 'Could not' '$work/elsewhere.out'"
rm -rf "$work/beside"

# No ffmpeg on PATH: frames beside the asked-for video, and the command that joins them.
mkdir -p "$work/empty"
PATH="$work/empty" run missing --video "$work/clip.mp4" --from 10 --to 10.3 --fps 10 --size 160x90
check "without ffmpeg the status is 3 (was $status)" test "$status" -eq 3
check "it says ffmpeg was not found" grep -q "ffmpeg was not found on PATH" <<< "$err"
check "the frames are beside the video's name" test -f "$work/clip-frames/frame-000002.png"
check "and only those frames, with their soundtrack" \
  test "$(ls "$work/clip-frames" | tr '\n' ' ')" = "frame-000000.png frame-000001.png frame-000002.png soundtrack.wav "
check "no video under the asked-for name" test ! -e "$work/clip.mp4"
check "it prints the command that joins them" \
  grep -q "ffmpeg -framerate 10 -i $work/clip-frames/frame-%06d.png .* $work/clip.mp4" <<< "$out"

# Failures: a message naming the cause, a non-zero status, nothing under the final name.
run badpath --video "$work/no/such/folder/x.mp4" --from 10 --to 10.2 --fps 10 --size 160x90
check "a bad output path gives status 1 (was $status)" test "$status" -eq 1
check "and names the cause" grep -q "Cannot write $work/no/such/folder/x.mp4: No such file or directory" <<< "$err"

mkdir -p "$work/fakes/quits" "$work/fakes/fails-late"
printf '#!/bin/sh\necho "fake ffmpeg: no space left on device" >&2\nexit 1\n' > "$work/fakes/quits/ffmpeg"
printf '#!/bin/sh\nhead -c 100000 > /dev/null\necho "fake ffmpeg: no space left on device" >&2\nexit 1\n' \
  > "$work/fakes/fails-late/ffmpeg"
chmod +x "$work"/fakes/*/ffmpeg
for fake in quits fails-late; do
  PATH="$work/fakes/$fake:$real_path" run "$fake" --video "$work/$fake.mp4" --from 10 --to 10.5 --fps 10 --size 160x90
  check "an ffmpeg that $fake gives status 1 (was $status)" test "$status" -eq 1
  check "its message is passed on ($fake)" grep -q "no space left on device" <<< "$err"
  check "the failure names ffmpeg ($fake)" grep -q "^ffmpeg " <<< "$err"
  check "nothing under the final name or the temporary one ($fake)" \
    test ! -e "$work/$fake.mp4" -a ! -e "$work/$fake.mp4.part"
done

mkdir -p "$work/taken" && touch "$work/taken/keep.txt"
run taken --frames "$work/taken" --from 10 --to 10.2 --fps 10 --size 160x90
check "a folder in the way gives status 1 (was $status)" test "$status" -eq 1
check "and is left as it was" test "$(ls "$work/taken")" = keep.txt

# Ctrl-C while recording: status 130 and no file. The progress lines come
# every tenth of the span, so the first one is three frames in.
(cd "$data" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "$capture" "${plain_look[@]}" --video "$work/cut.mp4" \
   --from 10 --to 13 --fps 10 --size 160x90 > "$work/cut.out" 2> "$work/cut.err" < /dev/null) &
pid=$!
for _ in $(seq 1 600); do
  grep -q "frames" "$work/cut.err" 2>/dev/null && grep -q "%" "$work/cut.err" && break
  sleep 0.1
done
kill -INT "$pid" 2>/dev/null
wait "$pid"
status=$?
check "Ctrl-C ends the recording with status 130 (was $status)" test "$status" -eq 130
check "it says so" grep -q "^Interrupted: nothing was written to $work/cut.mp4" "$work/cut.err"
check "nothing under the final name or the temporary one after Ctrl-C" \
  test ! -e "$work/cut.mp4" -a ! -e "$work/cut.mp4.part"

finish_checks
