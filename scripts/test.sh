#!/usr/bin/env bash
# Installs what is missing, checks that module includes run one way, builds,
# and runs each fuzz target briefly, then every test (unit, GL, black-box) under
# AddressSanitizer and UndefinedBehaviorSanitizer; then builds in Release and runs
# its GL and black-box tests on a second GL driver (zink); then cross-builds for 64-bit Windows and runs every test and the packaged demo
# under wine; then runs the tests of the Release build. The GL tests run on a
# virtual display of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --tests

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Module includes"
bash scripts/check_includes.sh

echo "== Shaders (glslangValidator)"
bash scripts/check_shaders.sh

echo "== CI workflows (actionlint)"
bash scripts/check_workflows.sh

echo "== Strict C++ (clang++ -std=c++20 -pedantic-errors, libstdc++ and libc++)"
bash scripts/check_strict_cxx.sh "$jobs"

# A private virtual display for the GL and black-box tests, later one wine
# server for the Windows tests, and the private runtime folder that zink needs
# for the GL tests' second run; all end with this script.
source scripts/xvfb.sh
start_xvfb
zink_runtime=$(mktemp -d)
chmod 700 "$zink_runtime"
trap 'bash scripts/wine.sh --stop; kill "$XVFB_PID" 2>/dev/null || true; rm -rf "$zink_runtime"' EXIT

echo "== Fuzz targets"
bash scripts/fuzz.sh 5

echo "== Sanitizer build and tests"
cmake --preset linux-sanitize >/dev/null
cmake --build --preset linux-sanitize -j "$jobs"
ctest --preset linux-sanitize -j "$jobs"

echo "== Release build"
cmake --preset linux-release >/dev/null
cmake --build --preset linux-release -j "$jobs"

# The Release build's GL and black-box tests once more on another GL
# implementation, with no version override: what one driver lets pass in an
# undefined corner fails here (scripts/zink.sh). About four minutes.
echo "== GL tests on a second driver (zink over lavapipe)"
source scripts/zink.sh
XDG_RUNTIME_DIR=$zink_runtime zink_check
XDG_RUNTIME_DIR=$zink_runtime zink_ctest build -L gl -j "$jobs"

echo "== Windows x64 cross build (mingw-w64), tests and package under wine"
bash scripts/windows-deps.sh
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$jobs"
bash scripts/wine.sh --start
ctest --preset windows-cross -j "$jobs"
cpack --preset windows-cross >/dev/null
bash tests/app/windows_package_check.sh build-windows/orvenna-*-win64.zip \
  build/tools/orvenna_capture data scripts/wine.sh

# Last, so that CTest's summary of the Release tests closes the output.
echo "== Release tests"
ctest --preset linux-release -j "$jobs"
