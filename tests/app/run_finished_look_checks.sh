#!/usr/bin/env bash
# How close the finished look comes to the picture it stands for: at three
# moments of the minute from the scripted camera (5 s, the whole tree against
# the sky; 14 s, the blossom crown close up; 57 s, the finale) the frame with
# one sample a pixel, with antialiasing=4 and with --supersample 2 is compared
# with the same moment drawn at 4 times the width and height and box-filtered
# down. Prints each root-mean-square difference and its ratio to the one-sample
# frame's, and along the crown's outline against the sky at 14 s; fails when a
# ratio is over its limit. Shadows are on throughout, as shipped.
# Usage: run_finished_look_checks.sh CAPTURE_BINARY DATA_DIR [OUT_DIR]
# Needs a display, ImageMagick and python3. OUT_DIR keeps the frames.
set -uo pipefail
capture=$(realpath "$1")
data=$(realpath "$2")
source "$(dirname "$0")/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${3:-}

# still NAME SECONDS OPTIONS...: a 1280x720 still of the demo at SECONDS.
still() {
  local name=$1 seconds=$2
  shift 2
  local started=$SECONDS
  if ! (cd "$data" && exec "$capture" --still "$seconds" --size 1280x720 --shadows 1 "$@" \
          --out "$work/$name.png" > "$work/$name.log" 2>&1 < /dev/null); then
    cat "$work/$name.log"
    return 1
  fi
  echo "  $name: $((SECONDS - started)) s"
}

# rmse A B: the root-mean-square difference of two frames' colour channels, on
# 0..255.
rmse() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | awk '{ printf "%.3f", $1 / 257 }'
}

# compare_frames MOMENT LIMIT_MS LIMIT_SS [OUTLINE_LIMIT]: prints the figures,
# checks the ratios.
compare_frames() {
  local moment=$1 limit_ms=$2 limit_ss=$3 outline_limit=${4:-}
  local ref="$work/$moment-reference.png" plain aa ss
  plain=$(rmse "$work/$moment-plain.png" "$ref")
  aa=$(rmse "$work/$moment-antialiasing4.png" "$ref")
  ss=$(rmse "$work/$moment-supersample2.png" "$ref")
  awk -v m="$moment" -v p="$plain" -v a="$aa" -v s="$ss" -v la="$limit_ms" -v ls="$limit_ss" 'BEGIN {
    printf "%s s whole frame: one sample %.2f, antialiasing4 %.2f (%.2f, limit %.2f), supersample2 %.2f (%.2f, limit %.2f)\n",
      m, p, a, a / p, la, s, s / p, ls
    exit (a / p > la || s / p > ls) }' || return 1
  [ -n "$outline_limit" ] || return 0
  local name
  for name in reference plain antialiasing4; do
    convert "$work/$moment-$name.png" -depth 8 rgb:"$work/$moment-$name.rgb" || return 1
  done
  python3 - "$work" "$moment" "$outline_limit" <<'PY'
import math, sys
work, moment, limit = sys.argv[1], sys.argv[2], float(sys.argv[3])
W = 1280
def load(name):
    return open(f"{work}/{moment}-{name}.rgb", "rb").read()
ref, plain, aa = load("reference"), load("plain"), load("antialiasing4")
# The crown's outline against the sky: pixels within two of both a sky pixel
# (clearly blue) and one that is not, in the box around the crown.
def sky(i):
    return ref[3 * i + 2] > ref[3 * i] + 40
outline = []
for y in range(2, 290):
    for x in range(432, 1048):
        near = [sky((y + dy) * W + x + dx) for dy in (-2, 0, 2) for dx in (-2, 0, 2)]
        if any(near) and not all(near):
            outline.append(y * W + x)
def rmse(a):
    total = sum((a[3 * i + c] - ref[3 * i + c]) ** 2 for i in outline for c in range(3))
    return math.sqrt(total / (3 * len(outline)))
p, m = rmse(plain), rmse(aa)
print(f"{moment} s crown outline ({len(outline)} pixels): one sample {p:.2f}, antialiasing4 {m:.2f} ({m / p:.2f}, limit {limit:.2f})")
sys.exit(1 if m / p > limit else 0)
PY
}

for moment in 5 14 57; do
  echo "$moment s:"
  ok=1
  for variant in "plain --antialiasing 0" "antialiasing4 --antialiasing 4" "supersample2 --antialiasing 0 --supersample 2" \
                 "reference --antialiasing 0 --supersample 4"; do
    set -- $variant
    name=$1
    shift
    # The finale's sparks are the same in every frame only with one render thread.
    if [ "$moment" = 57 ]; then
      LP_NUM_THREADS=0 still "$moment-$name" "$moment" "$@" || ok=0
    else
      still "$moment-$name" "$moment" "$@" || ok=0
    fi
  done
  if [ "$ok" = 1 ]; then
    if [ "$moment" = 14 ]; then
      check "aliasing at $moment s" compare_frames "$moment" 0.80 0.50 0.75
    else
      check "aliasing at $moment s" compare_frames "$moment" 0.80 0.50
    fi
  else
    check "frames at $moment s" false
  fi
done
[ -z "$keep" ] || cp "$work"/*.png "$keep"/
finish_checks
