#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of
# seconds (default 5) over its seed corpus, as many at once as there are cores
# (each target runs on one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-5}
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVENNA_FUZZERS=ON \
  -DORVENNA_TESTS=OFF -DORVENNA_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers

# fuzz TARGET: runs it on a copy of its corpus; its last lines go to TARGET's log.
fuzz() {
  local target=$1 name work status=0
  name=$(basename "$target")
  work=$(mktemp -d)
  cp -r "fuzz/corpus/${name#fuzz_}"/. "$work"/ 2>/dev/null || true
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1 || status=$?
  { echo "-- $name for ${seconds}s"; tail -n 2 "$work.log"; } >"build-fuzz/$name.log"
  rm -rf "$work" "$work.log"
  return "$status"
}

shopt -s nullglob
targets=(build-fuzz/fuzz/fuzz_*)
failed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  pids=()
  for target in "${targets[@]:i:jobs}"; do
    fuzz "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  for target in "${targets[@]:i:jobs}"; do cat "build-fuzz/$(basename "$target").log"; done
done
exit "$failed"
