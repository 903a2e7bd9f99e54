#!/usr/bin/env bash
# Parses every C++ translation unit of every target (demo, tools, tests,
# benchmarks, fuzz targets) with clang++ -std=c++20 -pedantic-errors, once with
# libstdc++ and once with libc++. MSVC, the Windows compiler, rejects what GCC
# and clang let through as extensions (designators out of order, variable-length
# arrays, other GNU extensions), and a standard header that one library pulls in
# through another may be missing from MSVC's: two libraries that pull in
# different headers catch most of those. Third-party headers come in as system
# headers (-isystem), as the build already names them, so only our code is held
# to this. Syntax only, nothing is generated or linked. The libc++ parses go
# through libc++'s module map: each standard header is a module, built once and
# imported by every parse, which makes them several times faster and stricter
# (a file sees a standard name only through the headers it includes and what
# those export, not through whatever they happen to include in turn).
# The compile database comes from a configure-only build folder, build-strict/.
# Each parse that passes leaves a record in the test command's cache
# (scripts/cache.sh): the checksums of its source and every header it read
# (ours and the system's). A parse whose files, flags, compiler and this script
# are unchanged since it passed, in this clone or another, is not repeated.
# --compiled BUILD_DIR: a build that has compiled its files with clang++
# -std=c++20 -pedantic-errors and libstdc++, assertions on (the sanitizer
# build): those files are not parsed with libstdc++ again, only with libc++.
# Usage: check_strict_cxx.sh [JOBS] [--compiled BUILD_DIR]... On a fault: the
# file, the standard library, clang's messages; exit status 1. Exit status 2
# when a tool is missing. --help tells more.
set -euo pipefail

usage="usage: scripts/check_strict_cxx.sh [JOBS] [--compiled BUILD_DIR]..."
help() {
  cat <<EOF
$usage

Parses every C++ translation unit of every target (demo, tools, tests,
benchmarks, fuzz targets) with clang++ -std=c++20 -pedantic-errors, once with
libstdc++ and once with libc++ (through libc++'s module map: a standard name
is seen only through the headers a file includes and what those export),
syntax only, from the compile database of a configure-only build in
build-strict/. A parse whose files, flags, compiler and this script are
unchanged since it passed is not repeated (its record is in the test
command's cache, scripts/cache.sh). Needs clang and libc++
(scripts/install-deps.sh --tests installs them); installs nothing.

Options:
  JOBS                  parses at once (default: the number of cores)
  --compiled BUILD_DIR  a build folder (from the project's root) that compiled
                        its files with clang++ -std=c++20 -pedantic-errors,
                        libstdc++ and assertions on (the sanitizer build): its
                        files get the libc++ parse only (default: none; may be
                        given more than once)
  -h, --help            this help

Examples:
  scripts/check_strict_cxx.sh
  scripts/check_strict_cxx.sh 2 --compiled build-sanitize

Exit status: 0 every parse passes; 1 a parse fails (the file, the standard
library and clang's messages are printed); 2 bad usage or a tool missing.
EOF
}
bad_usage() { echo "check_strict_cxx.sh: $1" >&2; echo "$usage" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
compiled=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) help; exit 0 ;;
    --compiled)
      [ $# -ge 2 ] && [ -d "$2" ] || bad_usage "--compiled takes a build folder"
      compiled+=("$(cd "$2" && pwd)/compile_commands.json"); shift 2 ;;
    [1-9]|[1-9][0-9]|[1-9][0-9][0-9]) jobs=$1; shift ;;
    *) bad_usage "unknown argument $1" ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "check_strict_cxx.sh: clang++ not found (Debian: clang)" >&2
  exit 2
fi
if ! echo '#include <version>' | clang++ -std=c++20 -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null; then
  echo "check_strict_cxx.sh: clang++ finds no libc++ (Debian: libc++-$(clang++ -dumpversion | cut -d. -f1)-dev" \
       "libc++abi-$(clang++ -dumpversion | cut -d. -f1)-dev; scripts/install-deps.sh --tests installs them)" >&2
  exit 2
fi

# Debug, so that the expressions inside assert() are parsed too; every optional
# target on.
source scripts/generator.sh
CC=clang CXX=clang++ cmake -S . -B build-strict -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DORVENNA_TESTS=ON -DORVENNA_BENCHMARKS=ON -DORVENNA_FUZZERS=ON >/dev/null

# Forced into the libc++ parses. Debian 12's libc++ (LLVM 14) has no
# floating-point std::from_chars, which MSVC's library (since VS 2019 16.4) and
# libstdc++ have and our parsers use: while a libc++ lacks it (no
# __cpp_lib_to_chars), this declares it as the standard does, so that those
# calls resolve as they do on our compilers. It brings in only from_chars_result,
# chars_format and errc; a missing <charconv> is left to the libstdc++ parse.
# Those are private headers of libc++, which its module map keeps from others.
cat >build-strict/libcxx_from_chars.h.new <<'CXX'
#include <version>
#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wprivate-header"
#include <__charconv/chars_format.h>
#include <__charconv/from_chars_result.h>
#pragma clang diagnostic pop
_LIBCPP_BEGIN_NAMESPACE_STD
from_chars_result from_chars(const char*, const char*, float&, chars_format = chars_format::general);
from_chars_result from_chars(const char*, const char*, double&, chars_format = chars_format::general);
from_chars_result from_chars(const char*, const char*, long double&, chars_format = chars_format::general);
_LIBCPP_END_NAMESPACE_STD
#endif
CXX
# Replaced only when it changes: every libc++ parse depends on it.
cmp -s build-strict/libcxx_from_chars.h.new build-strict/libcxx_from_chars.h ||
  mv build-strict/libcxx_from_chars.h.new build-strict/libcxx_from_chars.h

source scripts/cache.sh
python3 - "$jobs" "$root/scripts/$(basename "$0")" "$(cache_dir)/strict-parse" "${compiled[@]}" <<'PY'
import hashlib, json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

jobs, script, records, databases = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
root = os.getcwd()
build = os.path.join(root, "build-strict")
shim = os.path.join(build, "libcxx_from_chars.h")

# From each entry only what decides what the source means: include folders,
# macros, forced includes. Optimisation, warning and sanitizer flags go.
def kept_flags(args):
    kept, i = [], 0
    while i < len(args):
        a = args[i]
        if a in ("-I", "-isystem", "-iquote", "-include", "-D", "-U"):
            kept += [a, args[i + 1]]
            i += 1
        elif a.startswith(("-I", "-D", "-U")):
            kept.append(a)
        i += 1
    return kept

units = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    if not entry["file"].endswith((".cpp", ".cc", ".cxx")):
        continue
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    units[(entry["file"], tuple(kept_flags(args[1:])))] = entry["directory"]

modules = os.path.join(build, "libcxx-modules")
passes = [("libstdc++", []),
          ("libc++", ["-stdlib=libc++", "-fmodules", "-fmodules-cache-path=" + modules, "-include", shim])]

# Files a build has compiled as the libstdc++ parse would check them.
def compiled_strictly(args):
    return (any(os.path.basename(a).startswith("clang++") for a in args[:2]) and "-pedantic-errors" in args
            and "-std=c++20" in args and "-stdlib=libc++" not in args and "-DNDEBUG" not in args)

done_elsewhere = set()
for database in databases:
    for entry in json.load(open(database)):
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        if compiled_strictly(args):
            done_elsewhere.add(os.path.normpath(os.path.join(entry["directory"], entry["file"])))

# What a passed parse's record depends on besides its source and headers.
version = subprocess.run(["clang++", "--version"], stdout=subprocess.PIPE, text=True, check=True).stdout
salt = hashlib.sha256((version + open(script).read() + open(shim).read()).encode()).hexdigest()
os.makedirs(records, exist_ok=True)

# Paths inside the clone are kept relative to it, so that a record made in one
# clone holds in another.
def portable(path):
    return "@/" + os.path.relpath(path, root) if path.startswith(root + os.sep) else path

def local(path):
    return os.path.join(root, path[2:]) if path.startswith("@/") else path

def record_of(file, flags, name):
    key = "\0".join([salt, name, portable(file), *(f.replace(root, "@") for f in flags)])
    return os.path.join(records, hashlib.sha256(key.encode()).hexdigest() + ".json")

checksums = {}
def checksum(path):
    if path not in checksums:
        try:
            with open(path, "rb") as f:
                checksums[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            checksums[path] = None
    return checksums[path]

# A record lists the files the parse read with their checksums; it holds while
# every one of them is as it was.
def up_to_date(record):
    try:
        deps = json.load(open(record))["files"]
        return bool(deps) and all(checksum(local(path)) == sum_ for path, sum_ in deps)
    except (OSError, ValueError, KeyError, TypeError):
        return False

def check(task):
    file, flags, directory, name, extra = task
    record = record_of(file, flags, name)
    if up_to_date(record):
        return task, None, ""
    depfile = record + ".%d.d" % os.getpid()
    cmd = ["clang++", "-std=c++20", "-pedantic-errors", "-fsyntax-only", "-MD", "-MF", depfile, "-MT", "parse",
           *extra, *flags, file]
    run = subprocess.run(cmd, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode == 0:
        text = open(depfile).read().replace("\\\n", " ")
        deps = text.split(":", 1)[1].replace("\\ ", "\0").split() if ":" in text else []
        paths = [os.path.normpath(os.path.join(directory, d.replace("\0", " "))) for d in deps]
        files = [[portable(p), checksum(p)] for p in paths]
        part = record + ".%d.part" % os.getpid()
        json.dump({"files": files}, open(part, "w"))
        os.replace(part, record)
    elif os.path.exists(record):
        os.remove(record)
    if os.path.exists(depfile):
        os.remove(depfile)
    return task, run.returncode, run.stdout

tasks = [(file, flags, directory, name, extra)
         for name, extra in passes
         for (file, flags), directory in sorted(units.items())
         if not (name == "libstdc++" and os.path.normpath(file) in done_elsewhere)]
failed = skipped = 0
with ThreadPoolExecutor(max_workers=jobs) as pool:
    for (file, flags, directory, name, extra), status, output in pool.map(check, tasks):
        if status is None:
            skipped += 1
        elif status != 0:
            failed += 1
            print(f"FAIL {os.path.relpath(file, root)} ({name})\n{output}", end="", flush=True)

# Records of parses that no longer exist (a file gone, flags or this script changed).
current = {os.path.basename(record_of(file, flags, name)) for file, flags, _, name, _ in tasks}
for leftover in set(os.listdir(records)) - current:
    os.remove(os.path.join(records, leftover))

if failed:
    print(f"{failed} of {len(tasks)} parses fail clang++ -std=c++20 -pedantic-errors", file=sys.stderr)
    sys.exit(1)
files = len({file for file, _ in units})
elsewhere = len({file for file, _ in units if os.path.normpath(file) in done_elsewhere})
print(f"{files} C++ files ({len(units)} translation units) pass clang++ -std=c++20 -pedantic-errors "
      f"with libstdc++ ({elsewhere} of them compiled so by the build) and with libc++ "
      f"({skipped} of {len(tasks)} parses unchanged since they passed)")
PY
