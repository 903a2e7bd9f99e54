#!/usr/bin/env bash
# Installs what is missing, checks that module includes run one way, builds,
# and runs each fuzz target briefly, then every test (unit, GL, black-box) under
# AddressSanitizer and UndefinedBehaviorSanitizer, then in the Release build; the
# GL tests run on a virtual display of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Module includes"
bash scripts/check_includes.sh

# A private virtual display for the GL and black-box tests.
source scripts/xvfb.sh
start_xvfb

echo "== Fuzz targets"
bash scripts/fuzz.sh 5

echo "== Sanitizer build and tests"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DORVENNA_SANITIZE=ON -DORVENNA_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS="detect_leaks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# Last, so that CTest's summary of the Release tests closes the output.
echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVENNA_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
