#!/usr/bin/env bash
# Every program and script that takes options: its help (--help, -h, and the
# tree tool's per command) goes to standard output with status 0 and names
# the usage, each option, examples and the exit statuses; a wrong command line
# gives the usage on standard error, nothing on standard output and status 2.
# Both must happen before anything is installed, built or written: the
# commands the scripts would run for that are stand-ins here that record each
# call, and the programs run in an empty folder that must stay empty.
# Usage: command_line_help_test.sh SOURCE_DIR CAPTURE TREE MODEL_GENERATOR
#        TEXTURE_GENERATOR TREE_TEXTURE_GENERATOR SKYBOX_GENERATOR ICON_GENERATOR
set -uo pipefail
src=$1
declare -A program=(
  [capture]=$2 [tree]=$3 [model_generator]=$4 [texture_generator]=$5 [tree_texture_generator]=$6
  [skybox_generator]=$7 [icon_generator]=$8
  [record]=$src/scripts/record.sh [run]=$src/scripts/run.sh [fuzz]=$src/scripts/fuzz.sh
  [make_showcase]=$src/scripts/make_showcase.sh [install_deps]=$src/scripts/install-deps.sh
  [frame_compare]=$src/bench/frame_compare.sh [check_strict_cxx]=$src/scripts/check_strict_cxx.sh
)

for name in "${!program[@]}"; do
  [[ "${program[$name]}" == /* ]] || program[$name]=$PWD/${program[$name]}
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/cwd"
for command in apt-get dpkg-query sudo cmake clang clang++ git python3 ffmpeg Xvfb xvfb-run img2webp convert; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$command" "$work" > "$work/bin/$command"
  chmod +x "$work/bin/$command"
done
export PATH="$work/bin:$PATH"
unset DISPLAY

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run NAME ARGS...: the program or script, in the empty folder; its output in
# $work/out and $work/err, its status in $status.
run() {
  local path=${program[$1]}
  shift
  if [[ "$path" == *.sh ]]; then
    (cd "$work/cwd" && bash "$path" "$@") > "$work/out" 2> "$work/err"
  else
    (cd "$work/cwd" && "$path" "$@") > "$work/out" 2> "$work/err"
  fi
  status=$?
}

# The help: NAME | its arguments (default: --help, then -h, the same text) |
# what it must name besides usage, examples and exit statuses.
while IFS='|' read -r name args words; do
  name=${name// /}
  [ -n "$name" ] || continue
  read -r -a argv <<< "$args"
  [ ${#argv[@]} -gt 0 ] || argv=(--help)
  run "$name" "${argv[@]}"
  label="$name ${argv[*]}"
  if [ "$status" -ne 0 ]; then
    fail "$label: status $status: $(head -n 3 "$work/err")"
    continue
  fi
  [ -s "$work/err" ] && fail "$label: standard error: $(head -n 3 "$work/err")"
  for word in usage example "exit status" $words; do
    grep -qiF -- "$word" "$work/out" || fail "$label: the help does not name $word"
  done
  if [ -z "$args" ]; then
    cp "$work/out" "$work/long"
    run "$name" -h
    { [ "$status" -eq 0 ] && cmp -s "$work/out" "$work/long"; } || fail "$name -h: not the help of --help"
  fi
done <<'TABLE'
capture                |              | --t --e --out --flight --warmup-frames --still --video --frames --from --to --soundtrack --fps --size --camera --look-from --look-at --antialiasing --shadows --supersample --gl-debug 130
tree                   |              | check export preview view --json --season --size --seed --data help
tree                   | help check   | --json --seed --data
tree                   | export --help| --season --seed --data --instanced OUT.mtl OUT.glb EXT_mesh_gpu_instancing
tree                   | preview -h   | --size --season --seed --data
tree                   | view --help  | --seed --data Escape Home PgUp PgDn End
model_generator        |              | tree.obj leaf.obj data/models
texture_generator      |              | data/textures/8k_mars_smaller.jpg
tree_texture_generator |              | bark_small.jpg blossom.png green_leaf_s.png data/textures
skybox_generator       |              | day_ night_small_ data/skybox_textures
icon_generator         |              | packaging/windows/orvenna.ico
record                 |              | --video --frames --soundtrack --out --from --to --still --t --e --flight --warmup-frames --fps --size --camera --look-from --look-at --antialiasing --shadows --supersample --gl-debug out/minute.mp4 root
run                    |              | orvenna_capture orvenna_tree screenshots
fuzz                   |              | SECONDS
make_showcase          |              | --sound --out out/showcase docs/media preview.webp soundtrack.mp3
install_deps           |              | --with-screenshots --record --showcase --tests
frame_compare          |              | REF --rounds --frames --moments --captures
check_strict_cxx       |              | JOBS --compiled
TABLE

# A wrong command line: NAME | its arguments.
while IFS='|' read -r name args; do
  name=${name// /}
  [ -n "$name" ] || continue
  read -r -a argv <<< "$args"
  run "$name" "${argv[@]}"
  label="$name ${argv[*]}"
  [ "$status" -eq 2 ] || fail "$label: status $status, not 2"
  [ -s "$work/out" ] && fail "$label: standard output: $(head -n 3 "$work/out")"
  grep -qi "usage" "$work/err" || fail "$label: no usage on standard error"
done <<'TABLE'
capture                | --no-such-option
capture                | --t 1 --no-such-option 2
capture                | --antialiasing 3
capture                | --shadows 2
capture                | --supersample 5
capture                | --soundtrack x.wav --shadows 1
tree                   | --no-such-option
tree                   | check --no-such-option file
tree                   | export file out.gltf
tree                   | export file out.obj --instanced
tree                   | help no-such-command
tree                   | view --season green file
tree                   | check file --seed many
tree                   | export file out.obj --seed
model_generator        | --no-such-option
texture_generator      | --no-such-option
tree_texture_generator | --no-such-option
skybox_generator       | --no-such-option
icon_generator         | a.ico b.ico
record                 | --no-such-option
record                 | --still 5 --video
run                    | --no-such-option
fuzz                   | --no-such-option
fuzz                   | soon
make_showcase          | --no-such-option
make_showcase          | --sound --out
install_deps           | --tests --no-such-option
frame_compare          | --no-such-option
frame_compare          | --rounds
check_strict_cxx       | --no-such-option
TABLE

[ -e "$work/calls" ] && fail "commands run for help or a wrong command line: $(sort -u "$work/calls" | tr '\n' ';')"
[ -z "$(ls -A "$work/cwd")" ] || fail "files written: $(ls -A "$work/cwd" | tr '\n' ' ')"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "PASS: help and wrong command lines of every program and script"
