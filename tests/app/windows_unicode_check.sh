#!/usr/bin/env bash
# The Windows programs under wine on a system whose ANSI code page is 1252: file
# names with letters of that code page (Grüße) and outside it (Cyrillic) reach
# them as given, name the files they open and write, and come back readable in
# their messages (UTF-8 on a pipe). A program that took its arguments in the
# ANSI code page, or handed UTF-8 to a file call that reads that code page,
# writes to a garbled name or fails.
# Two locales, both with ANSI code page 1252: de_DE.ISO-8859-1, in which wine
# also reads Unix arguments and file names as Latin-1 (so Grüße goes in and is
# found on disk as Latin-1 bytes, and Cyrillic cannot be named at all), and
# C.UTF-8 (wine's en-US), in which they are UTF-8, for the Cyrillic names.
# Usage: windows_unicode_check.sh CAPTURE TREE DEMO MODEL_GENERATOR TREE_TEXTURE_GENERATOR DATA_DIR
#                                 EMULATOR...
set -uo pipefail
capture=$1
tree=$2
demo=$3
model_generator=$4
texture_generator=$5
data=$6
emulator=("${@:7}")
source "$(dirname "$0")/lib/demo_window.sh"
export LC_ALL=C  # this script compares bytes
latin1=de_DE.ISO-8859-1
failures=0
fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); }

if ! locale -a 2>/dev/null | grep -qx 'de_DE.iso88591'; then
  echo "FAIL: the locale $latin1 is missing (scripts/install-deps.sh --tests generates it)"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run NAME LOCALE FOLDER PROGRAM ARGS...: runs the program in FOLDER under
# LOCALE; sets out and err (without the CR of CR LF) and status.
run() {
  case_name=$1
  local locale=$2 folder=$3
  (cd "$folder" && LANG=$locale LC_ALL=$locale "${emulator[@]}" "${@:4}" > "$work/stdout.txt" 2> "$work/stderr.txt")
  status=$?
  out=$(sed 's/\r$//' "$work/stdout.txt")
  err=$(sed 's/\r$//' "$work/stderr.txt")
}

# expect_line TEXT: a whole line of standard output or error is TEXT.
expect_line() {
  printf '%s\n%s\n' "$out" "$err" | grep -qxF -- "$1" || fail "no line '$1' in: $out $err"
}

expect_png() {  # expect_png FILE
  [ "$(head -c 8 "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG at $1"
}

mkdir "$work/data"
cp -r "$data"/. "$work/data/"

# A recording to Grüße.mp4 without ffmpeg: the frames go to Grüße-frames.
grusse=$'Gr\xfc\xdfe'  # in Latin-1, as wine reads arguments and names in that locale
run latin1_recording "$latin1" "$work/data" "$capture" --video "$grusse.mp4" --from 10 --to 10.2 --fps 10 \
  --size 160x90
[ "$status" -eq 3 ] || fail "exit status $status, not 3 (frames instead of the video): $err"
expect_png "$work/data/$grusse-frames/frame-000000.png"
expect_png "$work/data/$grusse-frames/frame-000001.png"
[ ! -e "$work/data/$grusse-frames.part" ] || fail "the unfinished folder is left"
expect_line "Saved 2 frames in Grüße-frames"

# A still into a folder whose name is outside the ANSI code page.
mkdir "$work/data/Тест"
run cyrillic_still C.UTF-8 "$work/data" "$capture" --still 10 --size 160x90 --out Тест/кадр.png
[ "$status" -eq 0 ] || fail "exit status $status: $err"
expect_png "$work/data/Тест/кадр.png"
expect_line "Saved Тест/кадр.png"

# The tree tool in a Cyrillic folder, on a tree file of a Cyrillic name.
trees="$work/Деревья"
mkdir "$trees"
cp "$data/treeconfig.txt" "$trees/ёлка.txt"
run tree_check C.UTF-8 "$trees" "$tree" check ёлка.txt --data "$work/data"
[ "$status" -eq 0 ] || fail "exit status $status: $err"
expect_line "Tree file: ёлка.txt"
run tree_export C.UTF-8 "$trees" "$tree" export ёлка.txt модель.obj --data "$work/data"
[ "$status" -eq 0 ] || fail "exit status $status: $err"
grep -q '^mtllib модель\.mtl' "$trees/модель.obj" 2>/dev/null || fail "модель.obj does not name модель.mtl"
[ -s "$trees/модель.mtl" ] || fail "no модель.mtl"
grep -q '^Wrote модель.obj: .*; модель.mtl, ' <<< "$out" || fail "no 'Wrote модель.obj' line in: $out"
run tree_preview C.UTF-8 "$trees" "$tree" preview ёлка.txt вид.png --size 64x64 --data "$work/data"
[ "$status" -eq 0 ] || fail "exit status $status: $err"
expect_png "$trees/вид.png"
grep -q '^Wrote .*\\Деревья\\вид\.png (64x64)$' <<< "$out" || fail "no 'Wrote ...\\Деревья\\вид.png' line in: $out"

# Two asset generators write the committed files into Cyrillic folders.
mkdir "$work/Модели" "$work/Текстуры"
run model_generator C.UTF-8 "$work" "$model_generator" Модели
[ "$status" -eq 0 ] || fail "exit status $status: $err"
for f in tree.obj leaf.obj; do cmp -s "$work/Модели/$f" "$data/models/$f" || fail "Модели/$f is not data/models/$f"; done
run texture_generator C.UTF-8 "$work" "$texture_generator" Текстуры
[ "$status" -eq 0 ] || fail "exit status $status: $err"
for f in bark_small.jpg blossom.png green_leaf_s.png; do
  cmp -s "$work/Текстуры/$f" "$data/textures/$f" || fail "Текстуры/$f is not data/textures/$f"
done

# The demo in a Cyrillic folder, its tree from a file of a Cyrillic name named
# by config.txt: the file opens (a tree file that does not says so).
case_name=demo
scene="$work/Сцена"
cp -r "$work/data" "$scene"
cp "$data/treeconfig.txt" "$scene/ёлка.txt"
printf 'width=320\nheight=240\nsoundtrack=0\ntreeConfigPath=./ёлка.txt\n' > "$scene/config.txt"
(cd "$scene" && LANG=C.UTF-8 LC_ALL=C.UTF-8 exec "${emulator[@]}" "$demo" > "$work/stdout.txt" 2> "$work/stderr.txt") &
pid=$!
if wait_for_demo_window "$pid"; then
  wait_for_output "$pid" "$work/stdout.txt" "FPS: "
  press_escape "$wid"
fi
wait_for_exit "$pid"
out=$(sed 's/\r$//' "$work/stdout.txt")
[ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/stderr.txt")"
grep -q 'Could not open' <<< "$out" && fail "a file did not open: $out"
expect_line "Loading tree config."

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "All Unicode name checks passed"
