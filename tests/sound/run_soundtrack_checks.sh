#!/usr/bin/env bash
# The whole minute's soundtrack as the capture tool renders it, measured as a
# listener's tools measure it: loudness -16 LUFS (+-1) integrated and a true
# peak at most -1 dBTP (ffmpeg's ebur128), the same file every time, and the
# music moved with the configured leaf switch. Then the tool's failures.
# Usage: run_soundtrack_checks.sh CAPTURE_BINARY DATA_DIR
# Needs ffmpeg; no display (the soundtrack needs no window).
set -uo pipefail
capture=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/../app/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render NAME FOLDER ARGS...: the tool in FOLDER; sets $status, $out, $err.
render() {
  local name=$1 folder=$2
  shift 2
  (cd "$folder" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "$capture" "$@" \
     > "$work/$name.out" 2> "$work/$name.err" < /dev/null)
  status=$?
  out=$(< "$work/$name.out")
  err=$(< "$work/$name.err")
}

# loudness FILE: "INTEGRATED TRUE_PEAK" as ebur128 measures them.
loudness() {
  ffmpeg -hide_banner -nostats -i "$1" -af ebur128=peak=true -f null - 2>&1 |
    awk '/Summary:/ { summary = 1 } summary && /I:/ { i = $2 } summary && /Peak:/ { p = $2 } END { print i, p }'
}
within() { awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v != "" && v >= lo && v <= hi) }'; }

render minute "$data" --soundtrack "$work/minute.wav"
check "the minute renders with status 0 (was $status)" test "$status" -eq 0
check "it says where it went" grep -qx "Saved $work/minute.wav" <<< "$out"
check "nothing else on standard error" test -z "$err"
check "no temporary file is left" test ! -e "$work/minute.wav.part"
# 64 s of 16-bit stereo at 48 kHz behind a 44-byte header.
check "it lasts the whole flight" test "$(stat -c %s "$work/minute.wav")" -eq $((44 + 64 * 48000 * 4))
read -r integrated peak <<< "$(loudness "$work/minute.wav")"
check "integrated loudness -16 +-1 LUFS (was $integrated)" within "$integrated" -17 -15
check "true peak at most -1 dBTP (was $peak)" within "$peak" -100 -1

render again "$data" --soundtrack "$work/again.wav"
check "a second render is the same file" cmp -s "$work/minute.wav" "$work/again.wav"

# The season turns at 30 s instead of 20: the same music until then, another after.
mkdir -p "$work/late"
printf 'leafSwitch=30\n' > "$work/late/config.txt"
render late "$work/late" --soundtrack "$work/late.wav"
check "a later leaf switch renders (status $status)" test "$status" -eq 0
bytes_per_second=$((48000 * 4))
check "the same spring until the first switch" \
  cmp -s -n $((19 * bytes_per_second)) "$work/minute.wav" "$work/late.wav"
check "another sound from the first switch on" \
  bash -c "! cmp -s -i $((44 + 21 * bytes_per_second)) -n $bytes_per_second '$work/minute.wav' '$work/late.wav'"
read -r integrated peak <<< "$(loudness "$work/late.wav")"
check "with it too -16 +-1 LUFS (was $integrated) and at most -1 dBTP (was $peak)" \
  bash -c "awk -v i='$integrated' -v p='$peak' 'BEGIN { exit !(i >= -17 && i <= -15 && p <= -1) }'"

# A span, and the failures.
render span "$data" --soundtrack "$work/span.wav" --from 50 --to 52 --fps 30
check "a span renders (status $status)" test "$status" -eq 0
check "a span lasts what it was asked" test "$(stat -c %s "$work/span.wav")" -eq $((44 + 2 * bytes_per_second))
render badpath "$data" --soundtrack "$work/no/such/folder/x.wav"
check "a bad output path gives status 1 (was $status)" test "$status" -eq 1
check "and names the cause" grep -q "^Cannot write $work/no/such/folder/x.wav: " <<< "$err"
render mixed "$data" --soundtrack "$work/x.wav" --size 64x64
check "a still's option with --soundtrack gives status 2 (was $status)" test "$status" -eq 2
check "and says what --soundtrack takes" grep -q "takes --from, --to and --fps" <<< "$err"
render past "$data" --soundtrack "$work/x.wav" --from 70
check "a span past the flight gives status 1 (was $status)" test "$status" -eq 1
check "nothing is written for the failures" test ! -e "$work/x.wav" -a ! -e "$work/x.wav.part"

finish_checks
