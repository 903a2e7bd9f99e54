#!/usr/bin/env bash
# Runs a Windows program under wine, quietly and without dialogs: the cross
# build's tests go through it (it is the build's CMAKE_CROSSCOMPILING_EMULATOR).
# The prefix lives in the build folder, a copy of one kept in the test
# command's cache (scripts/cache.sh) for this version of wine and this script;
# a crash ends the program with an exit code instead of opening the crash
# dialog.
# Usage: wine.sh PROGRAM.exe [ARGS...]
#        wine.sh --prepare make the prefix
#        wine.sh --start   make the prefix and keep one wine server for a run
#        wine.sh --stop    end that server
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/cache.sh"
export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Debian's wine64 package keeps its loader out of PATH.
loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
[ -x "$server" ] || server=$(command -v wineserver)

# A new prefix, with crash dialogs off.
make_prefix() {  # make_prefix FOLDER
  WINEPREFIX=$1 "$loader" wineboot --init </dev/null >/dev/null 2>&1
  WINEPREFIX=$1 "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
  WINEPREFIX=$1 "$server" -w
}

# Copies the prefix from the cache once. A lock keeps two programs started at
# once from doing this twice.
ensure_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -e "$WINEPREFIX/.orvenna-ready" ]; then
    rm -rf "$WINEPREFIX"
    if ! cache_open wine-prefix "$(cache_key "$root/scripts/wine.sh" "$("$loader" --version 2>&1)")"; then
      make_prefix "$CACHE_ENTRY"
      cache_seal
    else
      cache_close
    fi
    mkdir -p "$WINEPREFIX"
    cp -a "$CACHE_ENTRY/." "$WINEPREFIX/"
    rm -f "$WINEPREFIX/.orvenna-sums"
    touch "$WINEPREFIX/.orvenna-ready"
  fi
  flock -u 9
  exec 9>&-
}

# Starts the wine server with wine's own services if none runs. The first
# program of a session starts those services, and they keep the standard
# streams they inherit: started here on /dev/null, they hold no test's output
# pipe open after the test ends.
#
# The desktop process is one of them: the first program that opens a window
# starts it, and it lives as long as the server does. For a run of many
# programs (--start), it is started here too; otherwise it would hold the
# output pipe of the first test that opens a window until the run ends, and
# CTest would wait for that test as long.
ensure_server() {  # ensure_server PERSISTENCE (wineserver -p argument)
  ensure_prefix
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if "$server" "$1" 2>/dev/null; then  # fails when a server already runs
    "$loader" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
    if [ "$1" = -p ]; then
      "$loader" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
      # Opens a window and so waits until the desktop is up.
      "$loader" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
    fi
  fi
  flock -u 9
  exec 9>&-
}

case "${1:-}" in
  # One server for a whole test run, until --stop.
  --prepare) ensure_prefix; exit 0 ;;
  --start) ensure_server -p; exit 0 ;;
  --stop) "$server" -k 2>/dev/null || true; exit 0 ;;
esac
# Otherwise the server ends a minute after the last program.
ensure_server -p60
exec "$loader" "$@"
