# Sourced: a build folder these scripts configure for the first time uses Ninja
# where it is installed (scripts/install-deps.sh installs it): it starts a file
# as soon as what that file needs is there, where Make waits for each library
# to be linked before it compiles the next target's files, and it finds that
# nothing changed in a second rather than ten. A folder configured before keeps
# its generator; CMAKE_GENERATOR set by the caller wins.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi
