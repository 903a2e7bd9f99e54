#!/usr/bin/env bash
# Makes the pictures the README opens with, from the capture tool: the animated
# preview of the minute (docs/media/preview.webp, a loop of its highlights) and
# the gallery of its moments from the scripted camera (docs/media/moments/:
# 1280x720 frames and the small images that link to them). Every frame is the
# demo's own, played as it runs when every frame takes exactly 1/fps, so the
# same commit makes the same pictures.
# Usage: scripts/make_showcase.sh
# Needs img2webp (Debian's webp) and ImageMagick, both installed by
# scripts/install-deps.sh --tests; without a display it runs on a virtual one
# with Mesa's software renderer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

for tool in img2webp convert; do
  command -v "$tool" >/dev/null || { echo "make_showcase.sh: $tool is needed (scripts/install-deps.sh --tests)" >&2; exit 1; }
done
cmake --preset linux-release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target orvenna_capture
capture="$root/build/tools/orvenna_capture"

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb
  # The software renderer reports 4.5; these ask it for the 4.6 core context.
  export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
fi

out="$root/docs/media"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/moments"

# The gallery: moment in seconds and what it shows (the README's captions).
moments=(5 11 14 20 27 38 55 57)
for t in "${moments[@]}"; do
  name=$(printf '%02ds' "$t")
  (cd data && "$capture" --still "$t" --size 1280x720 --out "$work/$name.png" > /dev/null)
  convert "$work/$name.png" -strip -quality 90 "$out/moments/$name.jpg"
  convert "$work/$name.png" -strip -resize 384x216 -quality 85 "$out/moments/$name-small.jpg"
  echo "Gallery: $out/moments/$name.jpg"
done

# The preview: the highlights at 640x360, 20 frames a second, one after another.
spans=("3 7" "12 15" "19 22.5" "28 30" "54 59")
fps=20
mkdir -p "$work/preview"
n=0
for span in "${spans[@]}"; do
  read -r from to <<< "$span"
  rm -rf "$work/span"
  (cd data && "$capture" --frames "$work/span" --from "$from" --to "$to" --fps "$fps" --size 640x360 > /dev/null)
  for frame in "$work"/span/frame-*.png; do
    mv "$frame" "$work/preview/$(printf 'frame-%06d.png' "$n")"
    n=$((n + 1))
  done
  echo "Preview: $from s to $to s"
done
# Every frame whole (a key frame): the encoder's lossy deltas leave stale
# blocks wherever the picture changes slowly (the planet's shading as the
# camera nears, the sky at dusk), and whole frames come out no larger here.
img2webp -loop 0 -lossy -q 75 -m 6 -kmin 0 -kmax 1 -d $((1000 / fps)) "$work"/preview/frame-*.png \
  -o "$out/preview.webp" > /dev/null 2>&1
size=$(stat -c %s "$out/preview.webp")
echo "Preview: $out/preview.webp ($n frames, $((size / 1024)) KiB)"
if [ "$size" -gt $((4 * 1024 * 1024)) ]; then
  echo "make_showcase.sh: the preview is over 4 MiB" >&2
  exit 1
fi
