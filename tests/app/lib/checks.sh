# Sourced by the black-box scripts that count their results one check at a
# time: `check NAME COMMAND...` runs the command and counts it as passed or,
# printing NAME, failed; `finish_checks` prints the counts and is the script's
# last word (its exit status says whether any failed).
failures=0
passed=0
check() {
  local name=$1
  shift
  if "$@"; then passed=$((passed + 1)); else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
finish_checks() {
  echo "$passed passed, $failures failed"
  [ "$failures" -eq 0 ]
}
