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
  convert "$work/$name.png" -depth 8 rgb:"$work/$name.rgb"
  echo "  $name: $((SECONDS - started)) s"
}

# compare_frames MOMENT LIMIT_MS LIMIT_SS [OUTLINE_LIMIT]: prints the figures,
# checks the ratios.
compare_frames() {
  python3 - "$work" "$@" <<'PY'
import math, sys
work, moment, limit_ms, limit_ss = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
outline_limit = float(sys.argv[5]) if len(sys.argv) > 5 else None
W, H = 1280, 720
def load(name):
    return open(f"{work}/{moment}-{name}.rgb", "rb").read()
ref = load("reference")
frames = {name: load(name) for name in ("plain", "antialiasing4", "supersample2")}

def rmse(a, pixels):
    total = 0
    for i in pixels:
        for c in range(3):
            d = a[3 * i + c] - ref[3 * i + c]
            total += d * d
    return math.sqrt(total / (3 * len(pixels)))

everything = range(W * H)
# The crown's outline against the sky: pixels within two of both a sky pixel
# (clearly blue) and one that is not, in the box around the crown.
def sky(i):
    r, g, b = ref[3 * i], ref[3 * i + 1], ref[3 * i + 2]
    return b > r + 40
outline = []
if outline_limit is not None:
    for y in range(2, 290):
        for x in range(432, 1048):
            near = [sky((y + dy) * W + x + dx) for dy in (-2, 0, 2) for dx in (-2, 0, 2)]
            if any(near) and not all(near):
                outline.append(y * W + x)

failed = False
def report(label, pixels, limits):
    global failed
    plain = rmse(frames["plain"], pixels)
    line = f"{moment} s {label}: one sample {plain:.2f}"
    for name, limit in limits:
        value = rmse(frames[name], pixels)
        ratio = value / plain
        line += f", {name} {value:.2f} ({ratio:.2f}, limit {limit:.2f})"
        failed |= ratio > limit
    print(line)
report("whole frame", everything, [("antialiasing4", limit_ms), ("supersample2", limit_ss)])
if outline:
    report(f"crown outline ({len(outline)} pixels)", outline, [("antialiasing4", outline_limit)])
sys.exit(1 if failed else 0)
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
