#!/usr/bin/env bash
# scripts/check_docs.sh on small pages in a fixture repository: which blocks run,
# how markers change them, and how a fault is reported.
# Usage: check_docs_test.sh SOURCE_DIR
set -uo pipefail
script=$1/scripts/check_docs.sh
fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
passed=0
failed=0
check() {  # check NAME COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; echo "$out" | sed 's/^/    /'; fi
}
has() { grep -qF -- "$1" <<<"$out"; }
lacks() { ! has "$1"; }
status_is() { [ "$status" -eq "$1" ]; }

# The fixture: a tracked script and data file, an untracked file, and a build
# folder outside the tracked files, as in a clone.
git -C "$fixture" init -q
mkdir -p "$fixture/scripts" "$fixture/data" "$fixture/build/tools" "$fixture/docs"
printf '#!/bin/sh\necho "hello $1"\n' >"$fixture/scripts/hello.sh"
printf '#!/bin/sh\necho built tool\n' >"$fixture/build/tools/tool"
chmod +x "$fixture/scripts/hello.sh" "$fixture/build/tools/tool"
echo texture >"$fixture/data/texture.txt"
git -C "$fixture" add scripts/hello.sh data/texture.txt
echo untracked >"$fixture/notes.txt"

docs() {  # docs [OPTION...] < README text: runs the script on that README
  cat >"$fixture/README.md"
  out=$(cd / && ORVENNA_DOCS_ROOT=$fixture bash "$script" --timeout 60 "$@" 2>&1)
  status=$?
}

docs <<'EOF'
Intro.

```sh
scripts/hello.sh world
test "$(cat data/texture.txt)" = texture
build/tools/tool
```

```bat
exit 3
```

```text
exit 4
```
EOF
check "a passing block passes" status_is 0
check "its time is printed" has "README.md:3: "
check "a block of another kind is not run" lacks "README.md:9"
check "nor is a text block" lacks "README.md:13"
check "the total is printed" has "1 blocks run, 0 skipped, 0 failures"

docs <<'EOF'
```sh
true
```

```sh
echo before
false
echo after
```

```sh
echo first | false | cat
```

```sh
exit 0
```
EOF
check "a failing block fails the script" status_is 1
check "with its file, line and status" has "README.md:5: the block failed (status 1)"
check "and its output" has "    before"
check "a failing line stops the block" lacks "after"
check "a failure inside a pipe fails the block" has "README.md:11: the block failed (status 1)"
check "the blocks after a failure still run" has "4 blocks run"
check "the failures are listed at the end" has "  README.md:5: the block failed"

docs <<'EOF'
<!-- check: skip -- it needs a person at the keyboard -->
```sh
exit 1
```
EOF
check "a skipped block does not fail" status_is 0
check "a skip says why" has "skipped README.md:2: it needs a person at the keyboard"

docs <<'EOF'
<!-- check: replace 'whole minute' 'short' — a short recording -->
<!-- check: replace "don't" 'do' -- a quote in the text -->
<!-- check: env GREETING=hi -- an extra variable -->
```sh
test "whole minute, don't" = "short, do"
test "$GREETING" = hi
test "$MESA_GL_VERSION_OVERRIDE" = 4.6
```
EOF
check "replace and env markers apply" status_is 0
check "a replacement is printed with its reason" has "README.md:4: replaced 'whole minute' with 'short' (1 found) -- a short recording"
check "an env marker is printed" has "README.md:4: env GREETING=hi -- an extra variable"

docs <<'EOF'
<!-- check: replace '--to 62' '--to 50.3' -- three frames -->
```sh
echo --to 60
```

<!-- check: skip -->
```sh
true
```

<!-- check: skip -- far from its block -->

```sh
true
```

<!-- check: skip -- before a block of another kind -->
```bat
true
```
EOF
check "bad markers fail the script" status_is 1
check "a stale replace is reported" has "README.md:1: the block holds no '--to 62' to replace"
check "and its block is not run" lacks "==> README.md:2"
check "a marker without a reason is refused" has "README.md:6: marker not understood"
check "a marker away from its fence is reported" has "README.md:11: check marker not directly before an sh block"
check "as is one before another kind of block" has "README.md:17: check marker not directly before an sh block"

docs <<'EOF'
```sh
scripts/renamed.sh
```

```sh
echo made >data/new.txt
cat data/new.txt examples/gone.cfg || true
```

<!-- check: skip -- only the paths are checked -->
```sh
scripts/old_name.sh
```

```sh
cd data
../build/tools/tool
../scripts/hello.sh x
```
EOF
check "a missing repository path is reported" has "README.md:1: no such file: scripts/renamed.sh"
check "one in a skipped block too" has "README.md:11: no such file: scripts/old_name.sh"
check "a path the block writes is not reported" lacks "no such file: data/new.txt"
check "a path it only reads is" has "README.md:5: no such file: examples/gone.cfg"
check "../ paths are taken from the block's folder" lacks "../"

docs --timeout 1 <<'EOF'
```sh
cd data
echo made >from_first_block.txt
echo changed >>texture.txt
```

```sh
test -f data/from_first_block.txt
test ! -e notes.txt
sleep 10
```
EOF
check "blocks of a page share a workspace, each from its root, without untracked files" has "README.md:7: the block timed out after 1 s"
check "the clone is not written to" [ ! -e "$fixture/data/from_first_block.txt" ] && [ "$(cat "$fixture/data/texture.txt")" = texture ]

printf '```sh\ntest "$(ls data)" = texture.txt\n```\n' >"$fixture/docs/other.md"
docs <<'EOF'
```sh
echo made >data/from_first_block.txt
```
EOF
check "each page has a workspace of its own" status_is 0
check "the default pages are README.md and docs/*.md" has "docs/other.md:1: "

docs --list <<'EOF'
```sh
true
```

<!-- check: replace 'a' 'b' -- one -->
<!-- check: replace 'c' 'd' -- two -->
```sh
echo a c
```

<!-- check: skip -- a reason -->
```sh
exit 1
```
EOF
check "--list runs nothing" lacks "blocks run"
check "--list shows a plain block" has "README.md:1: run"
check "--list counts replacements" has "README.md:7: run with 2 replacements"
check "--list shows a skip with its reason" has "README.md:12: skipped: a reason"

# The linked build folder was configured from the clone: configuring it again
# from the workspace must reach the clone's sources, which CMake insists on.
printf 'cmake_minimum_required(VERSION 3.20)\nproject(fixture NONE)\n' >"$fixture/CMakeLists.txt"
printf '{"version": 6, "configurePresets": [{"name": "p", "binaryDir": "${sourceDir}/build"}]}\n' >"$fixture/CMakePresets.json"
git -C "$fixture" add CMakeLists.txt CMakePresets.json
rm -f "$fixture/docs/other.md"
cmake -S "$fixture" -B "$fixture/build" >/dev/null
docs <<'EOF'
```sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --preset p
cmake --build build
```
EOF
check "cmake configures the linked build folder from the workspace" status_is 0

out=$(bash "$script" --help)
check "--help prints usage" has "Usage: scripts/check_docs.sh"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
