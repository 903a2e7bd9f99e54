#!/usr/bin/env bash
# Checks the Windows package as a user gets it: unpacks the zip, starts
# orvenna.exe under wine in the unpacked folder (as a double click would), checks
# its start-up lines, takes a screenshot of the running demo and checks that it
# shows a scene, presses Escape and checks the average line and the exit status.
# Then renders one moment with the Windows capture tool and with the native one
# and checks that both wrote the same frame.
# Usage: windows_package_check.sh PACKAGE.zip WINDOWS_CAPTURE.exe NATIVE_CAPTURE DATA_DIR WINE_RUNNER
# Needs a display, xdotool and ImageMagick.
set -uo pipefail
package=$(realpath "$1")
capture_exe=$(realpath "$2")
capture_native=$(realpath "$3")
data=$(realpath "$4")
wine=$(realpath "$5")
source "$(dirname "$0")/lib/demo_window.sh"
failures=0
passed=0
check() {  # check NAME CONDITION...: counts one result
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}

export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$package")
folder=$(find "$work" -mindepth 2 -maxdepth 2 -name orvenna.exe -printf '%h\n' | head -n1)
check "the package holds orvenna.exe in one folder" test -n "$folder"
[ -n "$folder" ] || { echo "$passed passed, $failures failed"; exit 1; }
for f in config.txt treeconfig.txt README.txt shaders/general_shader.vert models/tree.obj \
         textures/bark_small.jpg skybox_textures/day_px.png; do
  check "the package holds $f beside the exe" test -e "$folder/$f"
done

# Icon and version information are compiled into the exe as resources.
check "orvenna.exe carries its icon and version resources" \
  grep -q "Orvenna - a tree through one minute of seasons" <(iconv -f UTF-16LE -t UTF-8 -c "$folder/orvenna.exe" 2>/dev/null)

# The demo, from the unpacked folder.
(cd "$folder" && exec "$wine" orvenna.exe > "$work/stdout.txt" 2> "$work/stderr.txt") &
pid=$!
wait_for_demo_window "$pid"
wait_for_output "$pid" "$work/stdout.txt" "Demo Started"
sleep 3  # some frames of the flight
shot="$work/screenshot.png"
import -display "$DISPLAY" -window root "$shot" 2>/dev/null
# A frame of the scene has sky, planet and tree: bright and varied, not one colour.
spread=$(identify -colorspace Gray -format '%[fx:standard_deviation]' "$shot" 2>/dev/null || echo 0)
mean=$(identify -colorspace Gray -format '%[fx:mean]' "$shot" 2>/dev/null || echo 0)
check "the screenshot shows a scene (grey mean $mean, spread $spread)" \
  awk -v s="$spread" -v m="$mean" 'BEGIN { exit !(s > 0.05 && m > 0.1) }'
[ -n "$wid" ] && press_escape "$wid"
wait_for_exit "$pid"
out=$(sed 's/\r$//' "$work/stdout.txt")
check "exit status 0 after Escape (was $status)" test "$status" -eq 0
check "'OpenGL version: 4.6' line" grep -q '^OpenGL version: 4\.6' <<< "$out"
check "'Demo Started' line" grep -q '^Demo Started ' <<< "$out"
check "the output ends with the average frame rate" grep -qE '^Average FPS: [0-9]+$' <<< "$(tail -n1 <<< "$out")"
[ "$failures" -eq 0 ] || { echo "stdout:"; head -n 40 <<< "$out"; echo "stderr:"; head -n 20 "$work/stderr.txt"; }

# The same moment through both capture tools.
args=(--t 10 --look-from 0,22,30 --look-at 0,20,0 --size 480x270)
(cd "$data" && "$wine" "$capture_exe" "${args[@]}" --out "$work/windows.png" > "$work/capture.txt" 2>&1)
(cd "$data" && "$capture_native" "${args[@]}" --out "$work/native.png" >> "$work/capture.txt" 2>&1)
check "the Windows capture tool writes the native tool's frame" cmp -s "$work/windows.png" "$work/native.png"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
