#!/usr/bin/env bash
# Checks the Windows package as a user gets it: unpacks the zip, starts
# orvenna.exe under wine in the unpacked folder (as a double click would), checks
# its start-up lines, takes a screenshot of the running demo and checks that it
# shows a scene, presses Escape and checks the average line, the exit status and
# that standard error says once that the soundtrack is off (wine has no audio
# device here). Then runs the packaged tools: the capture tool renders one
# moment (started from another folder) and a short recording, each checked against the native tool's frames,
# and the minute's soundtrack, checked against the native tool's samples; and the
# tree tool reports on the package's tree.
# Usage: windows_package_check.sh PACKAGE.zip NATIVE_CAPTURE DATA_DIR WINE_RUNNER
# Needs a display, xdotool, ImageMagick, python3 and mingw-w64's objdump.
set -uo pipefail
package=$(realpath "$1")
capture_native=$(realpath "$2")
data=$(realpath "$3")
wine=$(realpath "$4")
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
for f in orvenna_capture.exe orvenna_tree.exe config.txt treeconfig.txt README.txt shaders/general_shader.vert \
         models/tree.obj textures/bark_small.jpg skybox_textures/day_px.png examples/bush.txt; do
  check "the package holds $f beside the exe" test -e "$folder/$f"
done

# The programs link their libraries statically: they need only DLLs that every
# Windows has, none that the package would have to carry.
system_dlls='kernel32|user32|gdi32|shell32|opengl32|msvcrt|advapi32|ole32|oleaut32|winmm|imm32|dwmapi|version|shlwapi|ntdll'
for exe in "$folder"/*.exe; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print tolower($3) }' | sort -u)
  others=$(grep -vxE "($system_dlls)\.dll" <<< "$dlls" | tr "\n" " ")
  check "$(basename "$exe") imports only system DLLs (others: ${others:-none})" test -n "$dlls" -a -z "$others"
done

# The programs that draw ask a laptop with two GPUs for the dedicated one: the
# drivers look for these two exports.
for exe in orvenna.exe orvenna_capture.exe orvenna_tree.exe; do
  exports=$(x86_64-w64-mingw32-objdump -p "$folder/$exe" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
  for symbol in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
    check "$exe exports $symbol" grep -qw "$symbol" <<< "$exports"
  done
done

# The libraries linked into them want their notices shipped with the binaries.
for notice in "glew.txt:Redistributions in binary form must reproduce" "glfw.txt:Camilla" \
              "libpng.txt:PNG Reference Library License" "zlib.txt:Jean-loup Gailly" \
              "libjpeg-turbo.txt:Independent JPEG Group" "mingw-w64.txt:winpthreads" \
              "sdl2.txt:This notice may not be removed or altered"; do
  check "the package holds licenses/${notice%%:*} with its notice" grep -q -F -- "${notice#*:}" "$folder/licenses/${notice%%:*}"
done

# Icon and version information are compiled into the exe as resources.
check "orvenna.exe carries its icon and version resources" \
  grep -q "Orvenna - a tree through one minute of seasons" <(iconv -f UTF-16LE -t UTF-8 -c "$folder/orvenna.exe" 2>/dev/null)

# The demo, from the unpacked folder.
failures_before=$failures
(cd "$folder" && exec "$wine" orvenna.exe > "$work/stdout.txt" 2> "$work/stderr.txt") &
pid=$!
wait_for_demo_window "$pid"
wait_for_output "$pid" "$work/stdout.txt" "FPS: "
sleep 1  # a second of the flight's frames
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
# Without a device the demo runs silent and says so in one line, with SDL's
# reason; a player that opened, failed or ran dry would say more.
sound_lines=$(grep -i 'soundtrack' "$work/stderr.txt" | sed 's/\r$//')
check "stderr says once that the soundtrack is off, and no more of it (said: ${sound_lines//$'\n'/ | })" \
  test "$(grep -cxE 'Soundtrack off: no audio device \(.+\)' <<< "$sound_lines")" -eq 1 \
    -a "$(grep -c . <<< "$sound_lines")" -eq 1
[ "$failures" -eq "$failures_before" ] || { echo "stdout:"; head -n 40 <<< "$out"; echo "stderr:"; head -n 20 "$work/stderr.txt"; }

# frames_agree A.png B.png: the same picture, byte for byte or with a few
# channels one level apart. The Windows programs carry mingw-w64's sin and cos,
# which for about one argument in a hundred give the float or double next to
# glibc's result; in a falling leaf's place or the camera's, that can move a
# blended pixel by one level. A wrong moment, pose, orientation or channel order
# changes far more pixels, by far more.
frames_agree() {
  [ -e "$1" ] && [ -e "$2" ] || { echo "  $(basename "$1"): missing"; return 1; }
  cmp -s "$1" "$2" && return 0
  convert "$1" rgba:"$work/a.rgba" && convert "$2" rgba:"$work/b.rgba" || return 1
  python3 - "$work/a.rgba" "$work/b.rgba" "$(basename "$1")" <<'PY'
import sys
a, b = (open(p, 'rb').read() for p in sys.argv[1:3])
if len(a) != len(b) or not a:
    sys.exit(f"{sys.argv[3]}: different sizes")
diffs = [abs(x - y) for x, y in zip(a, b) if x != y]
if not diffs:
    sys.exit(0)  # the same pixels, encoded apart
print(f"  {sys.argv[3]}: {len(diffs)} of {len(a)} channels differ, by up to {max(diffs)}")
if max(diffs) > 1 or len(diffs) > len(a) // 1000:
    sys.exit(1)
PY
}

# wavs_agree A.wav B.wav: the same header and length, and samples at most one
# step of 16-bit PCM apart. The synthesis is plain arithmetic, with none of the C
# library's sine or exponential, so the two programs should make the same
# samples; one step allows for a rounding at the edge between two. A wrong
# sample format, channel order, cue or timing differs by far more.
wavs_agree() {
  python3 - "$1" "$2" <<'PY'
import array, os, sys, wave
def samples(path):
    try:
        with wave.open(path, 'rb') as w:
            params = w.getparams()
            data = array.array('h', w.readframes(w.getnframes()))
    except (OSError, EOFError, wave.Error) as e:
        sys.exit(f"  {path}: {e}")
    if sys.byteorder == 'big':
        data.byteswap()
    return params, data
(ap, a), (bp, b) = samples(sys.argv[1]), samples(sys.argv[2])
name = os.path.basename(sys.argv[1])
if ap != bp or len(a) != len(b):
    sys.exit(f"  {name}: headers differ: {ap} against {bp}")
if (bp.nchannels, bp.sampwidth, bp.framerate) != (2, 2, 48000) or not any(b):
    sys.exit(f"  {name}: not a stereo 16-bit 48 kHz sound: {bp}")
diffs = [abs(x - y) for x, y in zip(a, b) if x != y]
if diffs:
    print(f"  {name}: {len(diffs)} of {len(b)} samples differ, by up to {max(diffs)}")
sys.exit(1 if diffs and max(diffs) > 1 else 0)
PY
}

# The package's config.txt turns the finished look on, so the still below is
# drawn multisampled and with the tree's shadow, by both tools.
check "the package's config.txt asks for 4 samples a pixel" \
  grep -qx $'antialiasing=4\r\\?' "$folder/config.txt"
check "the package's config.txt casts the tree's shadow" grep -qx $'shadows=1\r\\?' "$folder/config.txt"

# The packaged capture tool started away from its folder (as from a console
# elsewhere), and the native one on the same moment: it works in its own
# folder and writes where it was started.
args=(--t 10 --look-from 0,22,30 --look-at 0,20,0 --size 480x270)
(cd "$work" && timeout 300 "$wine" "$folder/orvenna_capture.exe" "${args[@]}" --out windows.png \
   > "$work/capture.txt" 2>&1)
(cd "$data" && "$capture_native" "${args[@]}" --out "$work/native.png" >> "$work/capture.txt" 2>&1)
check "the Windows capture tool, started elsewhere, writes the native tool's frame there" \
  cmp -s "$work/windows.png" "$work/native.png"
check "and says it works in its own folder" grep -q "working in the program's folder" "$work/capture.txt"

# A short recording. No ffmpeg.exe is on wine's PATH (its own system folders), so
# the tool writes the frames beside the asked-for MP4, says how to join them and
# ends with status 3.
span=(--from 10 --to 10.5 --fps 10 --size 160x90)
(cd "$folder" && timeout 300 "$wine" orvenna_capture.exe --video clip.mp4 "${span[@]}" \
   > "$work/record.txt" 2> "$work/record-errors.txt")
status=$?
record=$(sed 's/\r$//' "$work/record.txt")
check "without ffmpeg a recording ends with status 3 (was $status)" test "$status" -eq 3
frames=$(cd "$folder/clip-frames" 2>/dev/null && ls | tr '\n' ' ')
check "it wrote the span's 5 frames and their sound into clip-frames (found: $frames)" \
  test "$frames" = "frame-000000.png frame-000001.png frame-000002.png frame-000003.png frame-000004.png soundtrack.wav "
check "no clip.mp4, and no partial file" test ! -e "$folder/clip.mp4" -a ! -e "$folder/clip.mp4.part"
check "it says ffmpeg was missing" grep -q 'ffmpeg was not found on PATH' "$work/record-errors.txt"
check "it prints the command that joins the frames and their sound" grep -qxF \
  '  ffmpeg -framerate 10 -i "clip-frames\frame-%06d.png" -i clip-frames\soundtrack.wav -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest -movflags +faststart clip.mp4' \
  <<< "$record"
(cd "$data" && "$capture_native" --frames "$work/native-frames" "${span[@]}" >> "$work/capture.txt" 2>&1)
agree=1
for f in "$work"/native-frames/frame-00000{0..4}.png; do
  frames_agree "$folder/clip-frames/$(basename "$f")" "$f" || agree=0
done
check "the Windows recording's frames are the native tool's" test "$agree" -eq 1
check "the Windows recording's sound is the native tool's" \
  wavs_agree "$folder/clip-frames/soundtrack.wav" "$work/native-frames/soundtrack.wav"
[ "$status" -eq 3 ] || { echo "stdout:"; head -n 20 <<< "$record"; echo "stderr:"; tail -n 20 "$work/record-errors.txt"; }

# The minute's soundtrack, by the packaged capture tool and the native one.
started=$(date +%s.%N)
(cd "$folder" && timeout 300 "$wine" orvenna_capture.exe --soundtrack "$work/windows.wav" \
   > "$work/soundtrack.txt" 2>&1)
status=$?
took=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
(cd "$data" && "$capture_native" --soundtrack "$work/native.wav" >> "$work/soundtrack.txt" 2>&1)
check "the Windows capture tool renders the soundtrack (status $status, $took s)" test "$status" -eq 0
check "the Windows soundtrack is the native tool's, to one step of 16-bit PCM" \
  wavs_agree "$work/windows.wav" "$work/native.wav"
[ "$status" -eq 0 ] || { echo "soundtrack:"; tail -n 20 "$work/soundtrack.txt"; }

# The tree tool on the package's tree, reading the models beside it.
tree=$(cd "$folder" && timeout 120 "$wine" orvenna_tree.exe check treeconfig.txt 2> "$work/tree-errors.txt" | sed 's/\r$//')
status=$?  # the tool's (pipefail)
check "the tree tool passes the package's tree (status $status)" test "$status" -eq 0
check "it counts the tree's segments and leaves" grep -qE '^Segments: [1-9][0-9,]*  Leaves: [1-9][0-9,]*$' <<< "$tree"
check "it finds nothing to warn of" grep -qx 'No warnings.' <<< "$tree"
[ "$status" -eq 0 ] || { echo "tree tool:"; head -n 30 <<< "$tree"; head -n 10 "$work/tree-errors.txt"; }

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
