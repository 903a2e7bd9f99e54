# Sourced by the tests that drive the running demo's window with X11 tools
# (xdotool): find the window, wait for the program to get somewhere, press
# Escape, wait for it to end. Every wait is bounded: a hang is a failure, not a
# stuck test.

# wait_for_demo_window PID: sets wid to the demo's window ("Orvenna") once it
# exists; empty when the program ended first or a minute passed.
wait_for_demo_window() {
  local pid=$1
  wid=""
  for _ in $(seq 1 600); do
    wid=$(xdotool search --name '^Orvenna$' 2>/dev/null | head -n1)
    [ -n "$wid" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# wait_for_output PID FILE TEXT: until a line of FILE holds TEXT, the program
# ended or a minute passed.
wait_for_output() {
  local pid=$1 file=$2 text=$3
  for _ in $(seq 1 600); do
    grep -q -F -- "$text" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# press_escape WID: focuses the window and presses Escape.
press_escape() {
  xdotool windowfocus --sync "$1" key Escape 2>/dev/null || xdotool key --window "$1" Escape 2>/dev/null
}

# wait_for_exit PID [WID]: waits a minute at most for the program to end, kills
# it after that, and sets status to its exit status. With the window's WID,
# Escape is pressed again every ten seconds: on a loaded machine a key press can
# be lost while the window takes its focus.
wait_for_exit() {
  local pid=$1 wid=${2:-} i
  for i in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -n "$wid" ] && [ $((i % 100)) -eq 0 ]; then press_escape "$wid"; fi
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -9 "$pid"
  wait "$pid"
  status=$?
}
