# Sourced: a build folder these scripts configure for the first time uses Ninja
# where it is installed (scripts/install-deps.sh installs it): it starts a file
# as soon as what that file needs is there, and finds that nothing changed
# sooner than Make. A folder configured before keeps its generator;
# CMAKE_GENERATOR set by the caller wins.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
