#!/usr/bin/env bash
# Every check of the project, as CI runs it: installs what is missing; checks
# the module includes, the shaders and the CI workflows; builds with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer, runs each fuzz target of that
# build briefly, checks every C++ file against the standard (two standard
# libraries); builds in Release (GCC); runs every test (unit, GL, black-box) of
# the sanitizer build, and the Release build's GL and black-box tests on a
# second GL driver (zink);
# cross-builds for 64-bit Windows and runs every test and the packaged programs
# under wine, and beside them every command the README and docs/ show; last,
# runs the Release build's tests. The GL tests run on a virtual display of
# their own.
#
# What does not depend on this clone's sources (the Windows libraries, the
# wine prefix, the npm tools, the compiler cache, the strict parses) is kept
# in a cache outside it (scripts/cache.sh), so the next run, in this clone or a
# new one, skips it. Each stage prints its time as it ends.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
started=$SECONDS

# stage NAME: starts a stage, ending the one before with its time.
stage_name=
stage_start=0
stage() {
  if [ -n "$stage_name" ]; then
    printf -- '-- %s: %d s\n' "$stage_name" $((SECONDS - stage_start))
  fi
  stage_name=$1
  stage_start=$SECONDS
  [ -z "$stage_name" ] || echo "== $stage_name"
}

stage "Installs"
bash scripts/install-deps.sh --tests

source scripts/cache.sh
source scripts/generator.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The compiler cache, shared by every build of every clone on this machine. It
# caches a file compiled with a precompiled header (the GCC builds' test files)
# only when told to overlook the macros such a header may define and __TIME__.
# In its depend mode it learns a file's headers from the compiler's own
# dependency list, where otherwise it runs the preprocessor first on every
# miss: a fifth more compile time on a fresh machine.
export CCACHE_DIR=${CCACHE_DIR:-$(cache_dir)/ccache} CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=true \
       CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=true
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache

# What this script starts in the background and the temporary files it makes
# end with it, whichever stage it ends in: each is set as it is made.
windows_pid= docs_pid= XVFB_PID= windows_log= docs_log= zink_runtime=
cleanup() {
  local pid
  for pid in "$windows_pid" "$docs_pid"; do
    [ -z "$pid" ] || kill -- -"$pid" 2>/dev/null || true
  done
  if [ -n "$XVFB_PID" ]; then
    bash scripts/wine.sh --stop
    kill "$XVFB_PID" 2>/dev/null || true
  fi
  rm -rf "$windows_log" "$docs_log" "$zink_runtime"
}
trap cleanup EXIT

# The Windows libraries and the wine prefix wait on nothing but the installs:
# they are made in the background while the Linux stages run. On a fresh
# machine they fetch Debian's sources and build for minutes; later, they come
# from the cache at once. In a session of its own, so that a failure anywhere
# ends all of it.
#
# Linux shares the processors out between sessions first (autogroups), and nice
# only ranks the processes within one. While the Linux builds compile, the
# background has an equal share; once the tests start, its session's niceness
# is lowered (lower_session), so that it takes only what the tests leave idle.
windows_log=$(mktemp)
setsid -w bash -c 'bash scripts/windows-deps.sh && bash scripts/wine.sh --prepare &&
  echo "(made in $SECONDS s)"' >"$windows_log" 2>&1 &
windows_pid=$!
# lower_session PID: lowers the priority of the session that PID leads (where
# the system has autogroups; nothing happens where it has none) and of the
# processes in it, whose children inherit it.
lower_session() {
  { echo 10 >"/proc/$1/autogroup"; } 2>/dev/null || true
  renice -n 10 -g "$1" >/dev/null 2>&1 || true
}

stage "Module includes"
bash scripts/check_includes.sh

stage "Shaders (glslangValidator)"
bash scripts/check_shaders.sh

stage "CI workflows (actionlint)"
bash scripts/check_workflows.sh

# A private virtual display for the GL and black-box tests, later one wine
# server for the Windows tests, and the private runtime folder that zink needs
# for the GL tests' second run; all end with this script.
source scripts/xvfb.sh
start_xvfb
trap cleanup EXIT  # start_xvfb sets a trap of its own for the display
zink_runtime=$(mktemp -d)
chmod 700 "$zink_runtime"

# clang, with -pedantic-errors: this build is the strict check's libstdc++ half
# for every file it compiles; the check then parses those with libc++ alone. It
# builds the fuzz targets too.
stage "Sanitizer build (clang, -pedantic-errors, with the fuzz targets)"
cmake --preset linux-sanitize >/dev/null
cmake --build --preset linux-sanitize -j "$jobs"

stage "Fuzz targets"
bash scripts/fuzz.sh 5

stage "Strict C++ (clang++ -std=c++20 -pedantic-errors, libstdc++ and libc++)"
bash scripts/check_strict_cxx.sh "$jobs" --compiled build-sanitize

# The GCC builds compile the logic library's, the tools' and the test
# programs' files in a few batches, which from scratch takes some 30% less
# time than a file at a time; the sanitizer build keeps a file at a time, as
# the strict check's libstdc++ half.
stage "Release build"
cmake --preset linux-release -DORVENNA_UNITY=ON >/dev/null
cmake --build --preset linux-release -j "$jobs"

# From here on the Linux stages are tests: the background takes what they
# leave idle.
lower_session "$windows_pid"

stage "Sanitizer tests"
ctest --preset linux-sanitize -j "$jobs"

# The Release build's GL tests and the demo's black-box run once more on
# another GL implementation, with no version override: what one driver lets
# pass in an undefined corner fails here (scripts/zink.sh). The bad data files'
# and the recording's black-box tests are about files and processes, which the
# driver does not touch, so they run on one.
stage "GL tests on a second driver (zink over lavapipe)"
source scripts/zink.sh
XDG_RUNTIME_DIR=$zink_runtime zink_check
XDG_RUNTIME_DIR=$zink_runtime zink_ctest build -L gl -E '^(app_bad_files_matrix|app_recording)$' -j "$jobs"

stage "Windows libraries and wine prefix (made in the background)"
if ! wait "$windows_pid"; then
  cat "$windows_log" >&2
  echo "The Windows libraries or the wine prefix could not be made" >&2
  exit 1
fi
cat "$windows_log"

stage "Windows x64 cross build (mingw-w64)"
cmake --preset windows-cross -DORVENNA_UNITY=ON >/dev/null
cmake --build --preset windows-cross -j "$jobs"

# Every command the README and docs/ show, as a reader would paste it. They
# need only the Linux build and the display, and no window of theirs takes the
# keyboard, so they run beside the Windows tests, which spend much of their time
# waiting on wine and on the demo's window; at a lower priority, so that they
# take only what those leave idle. Their output comes after the Windows tests'.
docs_log=$(mktemp)
setsid -w bash -c 'bash scripts/check_docs.sh --build build; status=$?
  echo "(they took $SECONDS s)"; exit "$status"' >"$docs_log" 2>&1 &
docs_pid=$!
lower_session "$docs_pid"

stage "Windows tests and package under wine"
bash scripts/wine.sh --start
ctest --preset windows-cross -j "$jobs"
cpack --preset windows-cross >/dev/null
bash tests/app/windows_package_check.sh build-windows/orvenna-*-win64.zip \
  build/tools/orvenna_capture data scripts/wine.sh

stage "Documentation's commands (beside the Windows tests)"
docs_status=0
wait "$docs_pid" || docs_status=$?
cat "$docs_log"
[ "$docs_status" -eq 0 ] || exit "$docs_status"

# Last, so that CTest's summary of the Release tests closes the output.
stage "Release tests"
status=0
ctest --preset linux-release -j "$jobs" >"$root/build/release-tests.log" 2>&1 || status=$?
stage ""
echo "All stages: $((SECONDS - started)) s"
cat "$root/build/release-tests.log"
exit "$status"
