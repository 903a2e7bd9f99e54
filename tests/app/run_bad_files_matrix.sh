#!/usr/bin/env bash
# Table-driven black-box test of bad data files: for one file of each kind, every
# way of being bad, run the capture tool (the demo's own start-up and readers)
# in a copy of the data directory with that file spoiled. A case passes only
# with exit status 0, no sanitizer report and the expected message.
# Usage: run_bad_files_matrix.sh CAPTURE_BINARY DATA_DIR
# The driver's variables (llvmpipe's 4.6 override) come from CTest.
# The cases run two at a time; each prints one PASS or FAIL line (with the end
# of the output on failure). The cases that do not spoil the tree file grow a
# small tree (fixtures/small_treeconfig.txt): growing the demo's own tree is
# about half of a start-up's time in the sanitizer build, and the tree file has
# cases of its own.
set -uo pipefail
binary=$1
data=$2
small_tree="$(dirname "$0")/fixtures/small_treeconfig.txt"

# 4 KiB of fixed pseudo-random bytes, the same on every run.
random_bytes() { awk 'BEGIN { srand(11); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 255) + 1 }'; }

# spoil MODE FILE OTHER: turns FILE into a bad file of the given kind.
spoil() {
  local mode=$1 file=$2 other=$3
  case "$mode" in
    missing) rm -f "$file" ;;
    empty) : > "$file" ;;
    truncated) head -c $(($(wc -c < "$file") / 2)) "$file" > "$file.part" && mv "$file.part" "$file" ;;
    random) random_bytes > "$file" ;;
    wrong) cp "$other" "$file" ;;
    bom) { printf '\357\273\277'; cat "$file"; } > "$file.bom" && mv "$file.bom" "$file" ;;
    parametric) cp "$(dirname "$0")/fixtures/faulty_parametric_treeconfig.txt" "$file" ;;
  esac
}

# Lines that report a problem with a file.
complaint='^(Error|Warning|Could not|Failed|OBJ)|error: '

# run NAME FILE MODE OTHER PATTERN: one case; PATTERN is an extended regex that
# must match a line of the combined output, or "quiet": the file is read without
# a complaint.
run() {
  local name=$1 file=$2 mode=$3 other=$4 pattern=$5
  local work status out
  work=$(mktemp -d)
  cp -r "$data"/. "$work"/
  [ "$file" = treeconfig.txt ] || cp "$small_tree" "$work/treeconfig.txt"
  spoil "$mode" "$work/$file" "$work/$other"
  (cd "$work" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "$binary" --t 10 --size 64x64 --antialiasing 0 --shadows 0 --out "$work/frame.png" \
     > stdout.txt 2> stderr.txt)
  status=$?
  out=$(cat "$work/stdout.txt" "$work/stderr.txt")
  local problem=""
  if [ "$status" -ne 0 ]; then
    problem="exit status $status"
  elif grep -q -E 'Sanitizer|runtime error:' "$work/stderr.txt"; then
    problem="sanitizer report"
  elif [ "$pattern" = quiet ]; then
    grep -E -- "$complaint" <<< "$out" > /dev/null && problem="complaint: $(grep -m1 -E -- "$complaint" <<< "$out")"
  elif ! grep -q -E -- "$pattern" <<< "$out"; then
    problem="no line matching '$pattern'"
  fi
  if [ -z "$problem" ]; then
    echo "PASS [$name]"
  else
    printf 'FAIL [%s]: %s\n%s\n' "$name" "$problem" "$(tail -n 15 <<< "$out")"
  fi
  rm -rf "$work"
}

# Run as one case of the table: run_bad_files_matrix.sh BINARY DATA --case LINE.
if [ "${3:-}" = --case ]; then
  read -r file mode other pattern <<< "$4"
  run "$file $mode" "$file" "$mode" "$other" "$pattern"
  exit 0
fi

# file                          mode      other file                 expected message
cases=$(cat <<'TABLE'
config.txt                      missing   -                          ^Error while loading config: Could not open file at: ./config.txt$
config.txt                      empty     -                          quiet
config.txt                      truncated -                          quiet
config.txt                      random    -                          ^Error while loading config: Warning: config file included bad lines
config.txt                      wrong     textures/blossom.png       ^Error while loading config: Warning: config file included bad lines
config.txt                      bom       -                          quiet
treeconfig.txt                  missing   -                          ^Error while loading tree config: Could not open file at: ./treeconfig.txt$
treeconfig.txt                  empty     -                          quiet
treeconfig.txt                  truncated -                          quiet
treeconfig.txt                  random    -                          ^Error while loading tree config: Warning: tree config file included bad lines
treeconfig.txt                  wrong     models/leaf.obj            ^Error while loading tree config: Warning: tree config file included bad lines
treeconfig.txt                  bom       -                          quiet
treeconfig.txt                  parametric -                         ^Tree rule on line 6, column 28: division by zero at rewriting step 1 \(module 2\)
models/leaf.obj                 missing   -                          ^Failed to open file at: ./models/leaf.obj$
models/leaf.obj                 empty     -                          ^OBJ: no faces read, the mesh is empty$
models/leaf.obj                 truncated -                          ^OBJ: no faces read, the mesh is empty$
models/leaf.obj                 random    -                          ^OBJ: no faces read, the mesh is empty$
models/leaf.obj                 wrong     treeconfig.txt             ^OBJ: no faces read, the mesh is empty$
models/leaf.obj                 bom       -                          quiet
textures/blossom.png            missing   -                          ^Could not load texture: .*blossom\.png \(.+\)$
textures/blossom.png            empty     -                          ^Could not load texture: .*blossom\.png \(.+\)$
textures/blossom.png            truncated -                          ^Could not load texture: .*blossom\.png \(.+\)$
textures/blossom.png            random    -                          ^Could not load texture: .*blossom\.png \(.+\)$
textures/blossom.png            wrong     config.txt                 ^Could not load texture: .*blossom\.png \(.+\)$
textures/blossom.png            bom       -                          ^Could not load texture: .*blossom\.png \(.+\)$
skybox_textures/day_px.png      missing   -                          ^Could not load sky face: .*day_px\.png \(.+\)$
skybox_textures/day_px.png      empty     -                          ^Could not load sky face: .*day_px\.png \(.+\)$
skybox_textures/day_px.png      truncated -                          ^Could not load sky face: .*day_px\.png \(.+\)$
skybox_textures/day_px.png      random    -                          ^Could not load sky face: .*day_px\.png \(.+\)$
skybox_textures/day_px.png      wrong     config.txt                 ^Could not load sky face: .*day_px\.png \(.+\)$
skybox_textures/day_px.png      bom       -                          ^Could not load sky face: .*day_px\.png \(.+\)$
shaders/skybox.frag             missing   -                          ^Failed to read shader file: \./shaders/skybox\.frag: .+$
shaders/skybox.frag             empty     -                          ^0:[0-9]+\([0-9]+\): (preprocessor )?error: 
shaders/skybox.frag             truncated -                          ^0:[0-9]+\([0-9]+\): (preprocessor )?error: 
shaders/skybox.frag             random    -                          ^0:[0-9]+\([0-9]+\): (preprocessor )?error: 
shaders/skybox.frag             wrong     models/leaf.obj            ^0:[0-9]+\([0-9]+\): (preprocessor )?error: 
shaders/skybox.frag             bom       -                          quiet
TABLE
)
results=$(grep -v '^$' <<< "$cases" |
  xargs -d '\n' -P 2 -I{} bash "$0" "$binary" "$data" --case {})
grep -v '^PASS' <<< "$results"
passed=$(grep -c '^PASS' <<< "$results")
failures=$(grep -c '^FAIL' <<< "$results")
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ] && [ "$passed" -eq "$(grep -c -v '^$' <<< "$cases")" ]
