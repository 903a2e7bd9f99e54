#!/usr/bin/env bash
# The test command's cache (scripts/cache.sh): an entry is used only when it was
# sealed whole and its files are as they were; anything else is made again.
# Usage: cache_test.sh SOURCE_DIR
set -uo pipefail
source "$1/scripts/cache.sh"
ORVENNA_CACHE=$(mktemp -d)
export ORVENNA_CACHE
trap 'rm -rf "$ORVENNA_CACHE"' EXIT
passed=0
failed=0
check() {  # check NAME COMMAND...
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $1"; fi
}
fails() { ! "$@"; }
empty_folder() { [ -d "$1" ] && [ -z "$(ls -A "$1")" ]; }

input=$ORVENNA_CACHE/input.txt
echo one >"$input"
key=$(cache_key "$input" "some text")
check "the same inputs give the same key" [ "$key" = "$(cache_key "$input" "some text")" ]
check "other text gives another key" [ "$key" != "$(cache_key "$input" "other text")" ]
echo two >"$input"
check "a changed file gives another key" [ "$key" != "$(cache_key "$input" "some text")" ]

check "a new entry is to be made" fails cache_open thing "$key"
check "and its folder is there, empty" empty_folder "$CACHE_ENTRY"
mkdir -p "$CACHE_ENTRY/sub"
echo made >"$CACHE_ENTRY/sub/a file"
cache_seal
check "a sealed entry is used" cache_open thing "$key"
cache_close
check "with its files" [ "$(cat "$CACHE_ENTRY/sub/a file")" = made ]

echo spoiled >>"$CACHE_ENTRY/sub/a file"
check "a damaged entry is not used" fails cache_open thing "$key" 2>/dev/null
check "and is emptied to be made again" empty_folder "$CACHE_ENTRY"
cache_close

echo half >"$CACHE_ENTRY/part"   # a run stopped before sealing
check "an unsealed entry is not used" fails cache_open thing "$key" 2>/dev/null
cache_close
echo whole >"$CACHE_ENTRY/part"
cache_seal
rm "$CACHE_ENTRY/part"
check "an entry missing a file is not used" fails cache_open thing "$key" 2>/dev/null
cache_close

check "another key is another entry" fails cache_open thing other-key
cache_seal
check "sealing it removes the older entries" [ "$(ls "$(cache_dir)/thing")" = other-key ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
