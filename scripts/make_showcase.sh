#!/usr/bin/env bash
# Makes the pictures and the sound the README opens with, from the capture
# tool: the animated preview of the minute (preview.webp, a loop of its
# highlights), the gallery of its moments from the scripted camera (moments/:
# 1280x720 frames and the small images that link to them) and the minute's
# soundtrack (soundtrack.mp3, with its spectrogram, soundtrack.png, the sections
# marked). Every frame and sample is the demo's own, played as it runs when
# every frame takes exactly 1/fps, so the same commit makes the same pictures
# and the same sound. They go to out/showcase/ unless --out says otherwise: the
# README's are in docs/media/. --help tells more.
set -euo pipefail

usage="usage: scripts/make_showcase.sh [--sound] [--out DIR]"
help() {
  cat <<EOF
$usage

Makes the README's showcase with the capture tool: installs what is missing
(scripts/install-deps.sh --showcase: img2webp, ImageMagick, ffmpeg, fonts),
builds build/tools/orvenna_capture in Release and, on a virtual display with
Mesa's software renderer when there is no display, writes into DIR, replacing
what is there:
  soundtrack.mp3        the minute's soundtrack
  soundtrack.png        its spectrogram, the sections marked
  moments/NNs.jpg       the gallery: 1280x720 stills at 5, 11, 14, 20, 27, 38,
                        55 and 57 s, and NNs-small.jpg, 384x216, beside each
  preview.webp          the animated preview: five highlights at 640x360, 20
                        frames a second (at most 4 MiB)
Every picture with data/config.txt's finished look, drawn at twice the width
and height and filtered down (--supersample 2). Some ten minutes on a
software renderer; the same commit makes the same files.

Options:
  --sound      the soundtrack and its spectrogram only, in seconds (default:
               everything)
  --out DIR    where to write (default out/showcase), taken from the project's
               root; --out docs/media replaces the README's committed files
  -h, --help   this help

Examples:
  scripts/make_showcase.sh                   # into out/showcase/
  scripts/make_showcase.sh --sound           # out/showcase/soundtrack.*
  scripts/make_showcase.sh --out docs/media  # the README's, to commit

Exit status: 0 made; 1 failed (a tool missing, a step failed, the preview over
4 MiB); 2 bad usage. A failed install or build stops it with that step's status.
EOF
}

# The command line is checked before anything is installed or built.
sound_only=0
out=out/showcase
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) help; exit 0 ;;
    --sound) sound_only=1; shift ;;
    --out)
      [ $# -ge 2 ] && [ -n "$2" ] || { echo "make_showcase.sh: --out takes a folder" >&2; echo "$usage" >&2; exit 2; }
      out=$2; shift 2 ;;
    *) echo "make_showcase.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
[[ "$out" == /* ]] || out="$root/$out"

bash scripts/install-deps.sh --showcase
for tool in img2webp convert ffmpeg; do
  command -v "$tool" >/dev/null || { echo "make_showcase.sh: $tool is needed (scripts/install-deps.sh --showcase)" >&2; exit 1; }
done
source scripts/generator.sh
cmake --preset linux-release >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target orvenna_capture
capture="$root/build/tools/orvenna_capture"

if [ -z "${DISPLAY:-}" ]; then
  source scripts/xvfb.sh
  start_xvfb
  # The software renderer reports 4.5; these ask it for the 4.6 core context.
  export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# The soundtrack: the whole flight's minute, as MP3 for a browser to play, and
# its spectrogram (0 to 16 kHz, 64 s across 1024 pixels) under a strip naming
# the sections at the timeline's moments with the default leafSwitch of 20 s.
(cd data && "$capture" --soundtrack "$work/soundtrack.wav" > /dev/null)
ffmpeg -v error -y -i "$work/soundtrack.wav" -c:a libmp3lame -b:a 160k "$out/soundtrack.mp3"
ffmpeg -v error -y -i "$work/soundtrack.wav" \
  -lavfi "aresample=32000,showspectrumpic=s=1024x256:legend=0:color=intensity:scale=log" "$work/spectrum.png"
x() { awk -v t="$1" 'BEGIN { printf "%d", t / 64 * 1024 }'; }
labels=(-fill '#d8d8d8' -font DejaVu-Sans -pointsize 13)
for mark in "0:spring, bells in D" "$(x 20):dusk" "$(x 24):night, B minor" "$(x 50):finale" \
            "$(x 53):bursts"; do
  labels+=(-annotate "+$((${mark%%:*} + 4))+18" "${mark#*:}")
done
ticks=()
for t in 0 20 24 50 53 64; do ticks+=(-draw "line $(x "$t"),0 $(x "$t"),26"); done
convert -size 1024x26 xc:'#101010' -stroke '#707070' "${ticks[@]}" -stroke none "${labels[@]}" "$work/strip.png"
wind=(-fill '#8fb8d8' -font DejaVu-Sans -pointsize 12 -annotate "+$(( $(x 7) + 4 ))+21" "wind under the falling leaves, 7 to 60 s")
convert -size 1024x26 xc:'#101010' -fill '#2f4f6f' -draw "rectangle $(x 7),2 $(x 60),5" "${wind[@]}" "$work/wind.png"
# The finale close up, 52.5 to 56.5 s: each burst a vertical line where it opens.
ffmpeg -v error -y -i "$work/soundtrack.wav" -lavfi "atrim=52.5:56.5,asetpts=N/SR/TB,aresample=32000,\
showspectrumpic=s=1024x160:legend=0:color=intensity:scale=log:drange=60" "$work/finale.png"
convert -size 1024x22 xc:'#101010' -fill '#d8d8d8' -font DejaVu-Sans -pointsize 13 \
  -annotate +4+16 "the finale close up, 52.5 to 56.5 s: a line for every burst, at the moment it opens" "$work/finale-label.png"
convert "$work/strip.png" "$work/spectrum.png" "$work/wind.png" "$work/finale-label.png" "$work/finale.png" \
  -append -strip -depth 8 "$out/soundtrack.png"
echo "Soundtrack: $out/soundtrack.mp3 ($(( $(stat -c %s "$out/soundtrack.mp3") / 1024 )) KiB) and its spectrogram"

[ "$sound_only" -eq 1 ] && exit 0

# Every picture with config.txt's finished look (as shipped: 4 samples a pixel
# and the tree's shadow), drawn at twice the width and height and filtered down.
# The gallery: moment in seconds and what it shows (the README's captions).
moments=(5 11 14 20 27 38 55 57)
mkdir -p "$out/moments"
for t in "${moments[@]}"; do
  name=$(printf '%02ds' "$t")
  (cd data && "$capture" --still "$t" --size 1280x720 --supersample 2 --out "$work/$name.png" > /dev/null)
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
  (cd data && "$capture" --frames "$work/span" --from "$from" --to "$to" --fps "$fps" --size 640x360 \
     --supersample 2 > /dev/null)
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
