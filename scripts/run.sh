#!/usr/bin/env bash
# Installs what is missing, builds the demo and its two tools in Release and runs
# the demo in its data folder.
# With a display: the full-screen window, until Escape.
# Without one: the whole timeline on a virtual display, with screenshots saved
# along the way, then Escape; the console output is shown as it comes.
set -euo pipefail

usage="usage: scripts/run.sh"
case "${1:-}" in
  "") ;;
  -h|--help)
    cat <<EOF
$usage

Installs the Debian packages that are missing (scripts/install-deps.sh
--with-screenshots), builds in Release in build/ the demo (build/orvenna), the
capture tool (build/tools/orvenna_capture) and the tree tool
(build/tools/tree/orvenna_tree), and runs the demo in data/:
  with a display (DISPLAY set), full-screen, until Escape;
  without one, on a virtual display for the whole timeline, saving screenshots
  at its moments into out/screenshots-DATE-TIME/, then Escape.

Options (the demo itself takes none):
  -h, --help   this help

Examples:
  scripts/run.sh
  DISPLAY= scripts/run.sh      # the headless run with screenshots, on a desktop too

Exit status: the demo's (0 after Escape, 1 when it cannot start); 2 bad usage;
a failed install or build stops it with that step's status.
EOF
    exit 0 ;;
  *) echo "run.sh: unknown argument $1" >&2; echo "$usage   (--help for more)" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh --with-screenshots

source scripts/generator.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# The programs the documentation names; the tests are built by the test command.
cmake --build build -j "$jobs" --target orvenna orvenna_capture orvenna_tree

# Start-up allocates and zeroes some 100 MB, most of it the fireworks' particle
# buffers. Where the first touch of fresh memory is slow (virtual machines
# especially), asking glibc for huge pages for large allocations shortens
# start-up by a third (73 thousand page faults become 8 thousand). Ignored where
# glibc or the kernel does not offer them.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1"

if [ -n "${DISPLAY:-}" ]; then
  cd data
  exec ../build/orvenna
fi

source scripts/xvfb.sh
start_xvfb
# The software renderer reports 4.5; these ask it for the 4.6 core context the
# demo needs.
export MESA_GL_VERSION_OVERRIDE=4.6 MESA_GLSL_VERSION_OVERRIDE=460

shots="$root/out/screenshots-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$shots"
echo "No display: running on virtual display $DISPLAY; screenshots go to $shots"

# The virtual display has no window manager, so GLFW cannot iconify the
# full-screen window when it loses the focus at the end and says so on standard
# error; nothing is wrong, and that line is kept out.
(cd data && exec ../build/orvenna 2> >(grep -v "Iconification of full screen windows requires a WM" >&2)) &
pid=$!

# Seconds after the window appears, and what each moment shows.
moments=(4 12 21 26 40 57 61)
names=(flight-start blossom dusk night late-night fireworks finale)
for _ in $(seq 1 600); do
  wid=$(xdotool search --name '^Orvenna$' 2>/dev/null | head -n1) && [ -n "$wid" ] && break
  if ! kill -0 "$pid" 2>/dev/null; then status=0; wait "$pid" || status=$?; exit "$status"; fi
  sleep 0.1
done
start=$(date +%s)
for i in "${!moments[@]}"; do
  while [ $(( $(date +%s) - start )) -lt "${moments[$i]}" ]; do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.2
  done
  file="$shots/$(printf '%02d' "${moments[$i]}")s-${names[$i]}.png"
  import -display "$DISPLAY" -window root "$file" 2>/dev/null && echo "Saved $file"
done
sleep 4
xdotool windowfocus --sync "$wid" key Escape 2>/dev/null || xdotool key --window "$wid" Escape 2>/dev/null || true
status=0
wait "$pid" || status=$?
echo
echo "Screenshots: $shots"
exit "$status"
