# Sourced: the test command's cache, for what a run makes that does not depend
# on the clone's own sources (the Windows libraries, the wine prefix, the npm
# tools, the compiler cache, the strict parses' records). It lives outside the
# clone, so that a second clone on the same machine finds it:
#   $ORVENNA_CACHE, else $XDG_CACHE_HOME/orvenna, else ~/.cache/orvenna.
# Removing the folder is always safe: the next run makes everything again.
#
# An entry is a folder NAME/KEY, where KEY is a hash of everything the entry is
# made from, so that a change to any of it makes a new entry. An entry is
# sealed once whole: a list of its files' checksums is written last. An entry
# without that list (its making was stopped) or whose files no longer match it
# (damaged) is removed and made again, never used.
#
# cache_dir: prints the cache folder (made if missing).
# cache_key INPUT...: prints a key made from the inputs; an INPUT that names a
#   file stands for the file's contents.
# cache_open NAME KEY: sets CACHE_ENTRY to the entry's folder and takes the
#   entry's lock (another run waits for it). Succeeds when the entry is sealed
#   and whole; otherwise leaves an empty folder to make it in, and fails.
# cache_seal: seals the open entry, removes NAME's other entries, and releases
#   the lock.
# cache_close: releases the lock without sealing (the entry was whole).

cache_dir() {
  local dir=${ORVENNA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvenna}
  mkdir -p "$dir" && (cd "$dir" && pwd)
}

cache_key() {
  local input
  for input in "$@"; do
    if [ -f "$input" ]; then
      printf 'file %s\n' "$(sha256sum <"$input" | cut -d' ' -f1)"
    else
      printf 'text %s\n' "$input"
    fi
  done | sha256sum | cut -c1-20
}

cache_open() {
  local parent
  parent="$(cache_dir)/$1"
  mkdir -p "$parent"
  CACHE_ENTRY=$parent/$2
  exec {CACHE_LOCK}>"$parent/.lock"
  flock "$CACHE_LOCK"
  if [ -f "$CACHE_ENTRY/.orvenna-sums" ] &&
     (cd "$CACHE_ENTRY" && sha256sum --quiet --strict -c .orvenna-sums >/dev/null 2>&1); then
    return 0
  fi
  if [ -e "$CACHE_ENTRY" ]; then
    echo "cache: $1/$2 is incomplete or damaged; making it again" >&2
    rm -rf "$CACHE_ENTRY"
  fi
  mkdir -p "$CACHE_ENTRY"
  return 1
}

cache_seal() {
  (cd "$CACHE_ENTRY" && find . -type f ! -name '.orvenna-sums*' -print0 | LC_ALL=C sort -z |
     xargs -0 -r sha256sum >.orvenna-sums.part && mv .orvenna-sums.part .orvenna-sums)
  local other
  for other in "$(dirname "$CACHE_ENTRY")"/*; do
    [ "$other" = "$CACHE_ENTRY" ] || rm -rf "$other"
  done
  cache_close
}

cache_close() {
  exec {CACHE_LOCK}>&-
}
