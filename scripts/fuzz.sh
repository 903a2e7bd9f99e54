#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of
# seconds (default 5) over its seed corpus, as many at once as there are cores
# (each target runs on one). --help tells more.
set -euo pipefail

usage="usage: scripts/fuzz.sh [SECONDS]"
case "${1:-}" in
  -h|--help)
    cat <<EOF
$usage

Builds the fuzz targets (libFuzzer, with clang) in the sanitizer build,
build-sanitize/ (the linux-sanitize preset), and runs each for SECONDS
(default 5) on a copy of its seed corpus in fuzz/corpus/NAME/, as many at once
as there are cores. The last lines of each run go to
build-sanitize/fuzz/fuzz_NAME.log and are printed; an input that crashes a
target is left where libFuzzer writes it (crash-*, in the project's root).
Needs clang; installs nothing (scripts/install-deps.sh --tests installs it).

Options:
  SECONDS      each target's time, a whole number from 1 (default 5)
  -h, --help   this help

Examples:
  scripts/fuzz.sh
  scripts/fuzz.sh 600

Exit status: 0 no target failed; 1 a target found a fault; 2 bad usage; the
build's status when it fails.
EOF
    exit 0 ;;
esac
if [ $# -gt 1 ] || ! [[ "${1:-5}" =~ ^[0-9]+$ ]] || [ "${1:-5}" -eq 0 ]; then
  case "$1" in -?*) echo "fuzz.sh: unknown option $1" >&2 ;; *) echo "fuzz.sh: not a number of seconds: $*" >&2 ;; esac
  echo "$usage" >&2; exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-5}
source scripts/generator.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset linux-sanitize >/dev/null
cmake --build --preset linux-sanitize -j "$jobs" --target fuzzers

# fuzz TARGET: runs it on a copy of its corpus; its last lines go to TARGET's log.
# The targets that read a file write each input to one in the system's
# temporary folder and leave it there at the end: they get a folder of their
# own, removed with the copy of the corpus.
fuzz() {
  local target=$1 name work scratch status=0
  name=$(basename "$target")
  work=$(mktemp -d)
  scratch=$(mktemp -d)
  cp -r "fuzz/corpus/${name#fuzz_}"/. "$work"/ 2>/dev/null || true
  TMPDIR=$scratch "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 || status=$?
  { echo "-- $name for ${seconds}s"; tail -n 2 "$work.log"; } >"build-sanitize/fuzz/$name.log"
  rm -rf "$work" "$work.log" "$scratch"
  return "$status"
}

shopt -s nullglob
targets=()
for target in build-sanitize/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] && targets+=("$target")  # not their logs
done
failed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  pids=()
  for target in "${targets[@]:i:jobs}"; do
    fuzz "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for target in "${targets[@]:i:jobs}"; do cat "build-sanitize/fuzz/$(basename "$target").log"; done
done
exit "$failed"
