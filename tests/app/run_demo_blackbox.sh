#!/usr/bin/env bash
# Black-box tests of the real binary: runs orvenna on the test display in a
# temporary working directory with the given config.txt, lets it reach the frame
# loop, sends Escape and checks the exact console output and the exit status;
# the soundtrack without a device, switched off, and muted with M.
# Usage: run_demo_blackbox.sh ORVENNA_BINARY DATA_DIR [EMULATOR...]
# With an emulator (wine for the Windows build), the binary runs through it.
# The driver's variables (llvmpipe's 4.6 override) come from CTest.
set -uo pipefail
binary=$1
data=$2
emulator=("${@:3}")
source "$(dirname "$0")/lib/demo_window.sh"
# The tree file the demo grows: the shipped one, or a small one when
# ORVENNA_TEST_TREE names it (the sanitizer build's run).
tree_file=${ORVENNA_TEST_TREE:-$data/treeconfig.txt}
failures=0
passed=0

fail() { echo "FAIL [$case_name]: $*"; failures=$((failures + 1)); }

# run_case NAME CONFIG_TEXT|-  (- means: no config.txt). Sets $out, $status.
# With elsewhere=1, the data and a copy of the program are in a folder of their
# own and the program starts in another, empty one (a shortcut's "Start in").
run_case() {
  case_name=$1
  local work data_folder program=$binary start
  work=$(mktemp -d)
  data_folder=$work
  start=$work
  if [ "${elsewhere:-0}" = 1 ]; then
    data_folder=$work/program
    start=$work/elsewhere
    mkdir -p "$data_folder" "$start"
    program=$data_folder/$(basename "$binary")
    cp "$binary" "$program"
  fi
  cp -r "$data"/shaders "$data"/models "$data"/textures "$data"/skybox_textures "$data_folder"/ 2>/dev/null
  cp "$tree_file" "$data_folder"/treeconfig.txt 2>/dev/null
  if [ "$2" != "-" ]; then printf '%s' "$2" > "$data_folder/config.txt"; fi
  (cd "$start" && LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "${emulator[@]}" "$program" > "$work/stdout.txt" 2> "$work/stderr.txt") &
  local pid=$! wid
  # Once the window is there and the frame loop has said its first rate, close
  # it with Escape.
  if wait_for_demo_window "$pid"; then
    wait_for_output "$pid" "$work/stdout.txt" "FPS: "
    press_escape "$wid"
  fi
  wait_for_exit "$pid" "$wid"
  # A Windows program ends its lines with CR LF: drop the CR before each LF
  # (a lone CR, as in the frame-rate line, stays).
  out=$(sed 's/\r$//' "$work/stdout.txt"; printf x)  # keep trailing line feeds
  out=${out%x}
  err=$(sed 's/\r$//' "$work/stderr.txt")
  [ "$status" -eq 0 ] || [ -z "$err" ] || echo "[$case_name] stderr: $err" | head -n 40
  rm -rf "$work"
}

# Why a run ended with a non-zero status: the sanitizers exit with 23 in the
# tests (see the sanitizer test preset), GLFW's failures say why on stderr.
failure_reason() {
  local reason="exit status $status"
  [ "$status" -eq 23 ] && reason="$reason (sanitizer report)"
  [ "$status" -gt 128 ] && reason="$reason (signal $((status - 128)))"
  local glfw
  glfw=$(grep -m1 -E '^GLFW error|Sanitizer|runtime error' <<< "$err")
  [ -n "$glfw" ] && reason="$reason: $glfw"
  printf '%s' "$reason"
}

# run_normal_case NAME CONFIG: run_case for a run that should reach the scene;
# when it does not, its output is shown beside the failure's reason.
run_normal_case() {
  run_case "$@"
  [ "$status" -eq 0 ] || printf '[%s] stdout:\n%s\n' "$1" "$out" | head -n 40
}

# expect_in_order PATTERN...: each extended regex matches a whole line, later
# patterns on later lines.
expect_in_order() {
  local previous=0 pattern n
  for pattern in "$@"; do
    n=$(printf '%s\n' "$out" | grep -n -m1 -E "^${pattern}\$" | cut -d: -f1)
    if [ -z "$n" ]; then fail "missing line: '$pattern'"; return; fi
    [ "$n" -gt "$previous" ] || fail "line '$pattern' out of order"
    previous=$n
  done
}

check_normal_run() {
  [ "$status" -eq 0 ] || fail "$(failure_reason)"
  case "$out" in
    *$'\n\nAverage FPS: '[0-9]*) ;;
    *) fail "output does not end with a blank line and 'Average FPS: N' without line feed" ;;
  esac
  [ "$(printf '%s' "$out" | tail -c 1)" != $'\n' ] || fail "line feed after the average"
  grep -q '^OpenGL version: 4\.6' <<< "$out" || fail "no 'OpenGL version: 4.6' line"
  expect_in_order "Loading config\." "Compiling shader: \./shaders/general_shader\.vert" "Creating program" \
    "Loading tree config\." "OpenGL version: .*" "Demo Started " $'\r'"FPS: [0-9]+"
}

first_lines() { printf '%s' "$out" | head -n "$1"; }

# (a) no config.txt: the open failure, defaults, a normal run.
run_normal_case "no config" -
check_normal_run
[ "$(first_lines 3)" = "Loading config.
Error while loading config: Could not open file at: ./config.txt
Will proceed to load default values for unhandled variables." ] || fail "first lines: $(first_lines 3)"
# Nor is there one beside the program: one line says where to start it.
[ "$(grep -c '^No config.txt in .* nor beside the program in .*: start it in the folder that holds config.txt' <<< "$err")" -eq 1 ] ||
  fail "no line on where to start it: $err"
[ $failures -eq 0 ] && passed=$((passed + 1))

# (a') started in an empty folder, its files beside the program: it works
# there, says so in one line, and the output is that of a normal run.
before=$failures
elsewhere=1 run_normal_case "started elsewhere" $'width=800\nheight=600\nleafSwitch=25\n'
check_normal_run
[ "$(first_lines 1)" = "Loading config." ] || fail "first line: $(first_lines 1)"
grep -q "Could not" <<< "$out" && fail "files not found: $out"
[ "$(grep -c "^No config.txt in .*: working in the program's folder, .*program\$" <<< "$err")" -eq 1 ] ||
  fail "no line on the folder it works in: $err"
[ $failures -eq $before ] && passed=$((passed + 1))

# (b) a bad line, then a valid leafSwitch: one warning after the whole file.
before=$failures
run_normal_case "bad line" $'width=800\nheight=600\nleafSwitch\nleafSwitch=30\n'
check_normal_run
[ "$(first_lines 3)" = "Loading config.
Error while loading config: Warning: config file included bad lines, those lines were ignored.
Will proceed to load default values for unhandled variables." ] || fail "first lines: $(first_lines 3)"
[ "$(grep -c '^Error while loading config' <<< "$out")" -eq 1 ] || fail "warning not written exactly once"
[ $failures -eq $before ] && passed=$((passed + 1))

# (c) a well-formed file: only "Loading config." before the scene.
before=$failures
run_normal_case "well-formed" $'# window\nwidth=800\nheight=600\nFOV=60\nleafSwitch=25\n'
check_normal_run
[ "$(first_lines 1)" = "Loading config." ] || fail "first line: $(first_lines 1)"
grep -q '^Error' <<< "$out" && fail "unexpected error line"
[ $failures -eq $before ] && passed=$((passed + 1))

# (e) window sizes no screen can take: the screen's size instead, said once.
for size in 2147483647x2147483647 0x600 800x-5 40000x1080; do
  before=$failures
  run_normal_case "window size $size" "width=${size%x*}"$'\n'"height=${size#*x}"$'\n'
  check_normal_run
  [ "$(first_lines 2)" = "Loading config.
Window size $size cannot be used (each side must be 1 to 8192); using the screen's 1920x1080 instead." ] ||
    fail "first lines: $(first_lines 2)"
  [ $failures -eq $before ] && passed=$((passed + 1))
done

# (f) no audio device: the demo runs as ever, silent, and says why in one line
# on standard error; standard output is the same as with sound. soundtrack=0
# in config.txt: not a word about sound.
before=$failures
export SDL_AUDIODRIVER=no-such-driver
run_normal_case "no audio device" $'width=800\nheight=600\n'
check_normal_run
# GLFW may add a line of its own when the window loses focus on a display without a window manager.
sound_lines=$(grep -v '^GLFW error' <<< "$err")
grep -q -E '^Soundtrack off: no audio device \(.+\)$' <<< "$sound_lines" || fail "no reason on standard error: $err"
[ "$(grep -c . <<< "$sound_lines")" -eq 1 ] || fail "more than one line on standard error: $err"
run_normal_case "soundtrack off" $'width=800\nheight=600\nsoundtrack=0\n'
check_normal_run
[ -z "$(grep -v '^GLFW error' <<< "$err")" ] || fail "standard error with the soundtrack off: $err"
unset SDL_AUDIODRIVER
[ $failures -eq $before ] && passed=$((passed + 1))

# (g) M mutes and unmutes: the sound the device was given (SDL's disk driver
# writes it to a file) falls silent between two presses and comes back, and
# Escape fades it out.
# Natively: the driver's file is a path of this machine.
if [ ${#emulator[@]} -eq 0 ]; then
  before=$failures
  case_name="mute key"
  work=$(mktemp -d)
  cp -r "$data"/shaders "$data"/models "$data"/textures "$data"/skybox_textures "$work"/
  cp "$tree_file" "$work"/treeconfig.txt
  printf 'width=800\nheight=600\n' > "$work/config.txt"
  (cd "$work" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" \
     LD_PRELOAD="${ORVENNA_DEMO_PRELOAD:-${LD_PRELOAD:-}}" exec "$binary" > stdout.txt 2> stderr.txt) &
  pid=$!
  if wait_for_demo_window "$pid"; then
    wait_for_output "$pid" "$work/stdout.txt" "FPS: "
    sleep 1
    xdotool windowfocus --sync "$wid" key m 2>/dev/null || xdotool key --window "$wid" m
    sleep 2
    xdotool windowfocus --sync "$wid" key m 2>/dev/null || xdotool key --window "$wid" m
    sleep 1
    press_escape "$wid"
  fi
  wait_for_exit "$pid"
  [ "$status" -eq 0 ] || fail "$(failure_reason)"
  # The demo reports an audio queue that ran dry. That happens when the sound's
  # thread gets no processor for 64 ms, which a test machine rendering two
  # GL tests in software at once can do; the silence and the fade below show
  # whether the sound itself is right. Anything else on standard error fails.
  err=$(grep -v -e '^GLFW error' -e '^Soundtrack: the audio queue ran dry [0-9]* times*$' "$work/stderr.txt")
  [ -z "$err" ] || fail "standard error: $err"
  # The longest silence after the music started, whether it came back, and the last sample.
  read -r silence back last <<< "$(python3 - "$work/sound.raw" <<'PY'
import array, sys
samples = array.array('h')
with open(sys.argv[1], 'rb') as f:
    samples.frombytes(f.read())
if sys.byteorder == 'big':
    samples.byteswap()
frames = len(samples) // 2
start = next((i for i in range(frames) if samples[2 * i] or samples[2 * i + 1]), frames)
longest = run = end_of_longest = 0
for i in range(start, frames):
    run = run + 1 if samples[2 * i] == 0 and samples[2 * i + 1] == 0 else 0
    if run > longest:
        longest, end_of_longest = run, i
end = frames
while end > 0 and samples[2 * end - 2] == 0 and samples[2 * end - 1] == 0:
    end -= 1
back = any(samples[2 * i] for i in range(end_of_longest + 1, min(frames, end_of_longest + 48000)))
last = max(abs(samples[2 * end - 2]), abs(samples[2 * end - 1])) if end else 0
print(round(longest / 48000, 2), int(back), last)
PY
)"
  awk -v s="${silence:-0}" 'BEGIN { exit !(s >= 1.0 && s <= 3.0) }' || fail "no silence of about 2 s between the presses (longest ${silence:-none} s)"
  [ "${back:-0}" -eq 1 ] || fail "the music did not come back after the second press"
  [ "${last:-99999}" -lt 300 ] || fail "the sound stops on a step at exit (last sample $last), not a fade"
  rm -rf "$work"
  [ $failures -eq $before ] && passed=$((passed + 1))
fi

# (d) no 4.6 core context: a clean stop, non-zero, and GLFW's reason on
# standard error. Mesa's override caps the driver at 4.5, whichever driver it
# is (some give 4.6 by themselves).
before=$failures
export MESA_GL_VERSION_OVERRIDE=4.5 MESA_GLSL_VERSION_OVERRIDE=450
run_case "no 4.6 context" $'width=800\nheight=600\n'
[ "$status" -ne 0 ] || fail "exit status 0 after a failed start"
[ "$out" = "Loading config.
Error creating GLFW window!" ] || fail "output: $out"
grep -q '^GLFW error 0x[0-9A-F]*: ' <<< "$err" || fail "no reason from GLFW on standard error: $err"
[ $failures -eq $before ] && passed=$((passed + 1))

# (e) --help and /? say what the demo is and exit 0, without reading its files
# (an empty folder: no "Loading config."); other arguments change nothing.
before=$failures
case_name="--help"
work=$(mktemp -d)
for argument in --help "/?"; do
  out=$(cd "$work" && "${emulator[@]}" "$binary" "$argument" 2>&1); status=$?
  [ "$status" -eq 0 ] || fail "$argument: exit $status"
  grep -q "^usage: orvenna" <<<"$out" || fail "$argument: $out"
  grep -q "Loading config" <<<"$out" && fail "$argument read the configuration"
done
[ -z "$(ls -A "$work")" ] || fail "--help left files: $(ls "$work")"
rm -rf "$work"
[ $failures -eq $before ] && passed=$((passed + 1))

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
