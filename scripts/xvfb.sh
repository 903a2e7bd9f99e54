# Sourced: start_xvfb starts a private virtual display and exports DISPLAY; it
# is stopped when the calling shell exits.
#
# -noreset: by default the server resets whenever its last client disconnects,
# and refuses the clients that connect meanwhile. The tests start and end one
# short-lived client after another (each test program, each start of the demo,
# each xdotool call), so a program sometimes found no display at start-up
# ("Failed to open display", "Error Initializing GLFW").
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    if kill -0 "$XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
      return 0
    fi
  done
  echo "Could not start Xvfb" >&2
  return 1
}
