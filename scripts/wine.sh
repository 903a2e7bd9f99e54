#!/usr/bin/env bash
# Runs a Windows program under wine, quietly and without dialogs: the cross
# build's tests go through it (it is the build's CMAKE_CROSSCOMPILING_EMULATOR).
# The prefix lives in the build folder and is made on first use; a crash ends
# the program with an exit code instead of opening the crash dialog.
# Usage: wine.sh PROGRAM.exe [ARGS...]
#        wine.sh --start   make the prefix and keep one wine server for a run
#        wine.sh --stop    end that server
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$root/build-windows/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# Debian's wine64 package keeps its loader out of PATH.
loader=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
[ -x "$server" ] || server=$(command -v wineserver)

init_prefix() {
  [ -e "$WINEPREFIX/.orvenna-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Two tests starting at once must not both make the prefix.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -e "$WINEPREFIX/.orvenna-ready" ]; then
    "$loader" wineboot --init >/dev/null 2>&1
    "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    "$server" -w
    touch "$WINEPREFIX/.orvenna-ready"
  fi
  flock -u 9
}

case "${1:-}" in
  # A server already running for this prefix (from an earlier call) is kept.
  --start) init_prefix; "$server" -p 2>/dev/null || true; exit 0 ;;
  --stop) "$server" -k 2>/dev/null || true; exit 0 ;;
esac
init_prefix
exec "$loader" "$@"
