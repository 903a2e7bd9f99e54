# Sourced: runs a build's tests a second time on another GL implementation,
# Mesa's zink driver over lavapipe (the Vulkan software driver, from
# mesa-vulkan-drivers), so that the code is checked against two readings of GL
# rather than llvmpipe's alone.
#
# Zink offers a 4.6 core context by itself: the run sets no version override,
# and takes out again the llvmpipe overrides that CTest hands every GL test
# (tests/CMakeLists.txt), so what passes here passes on zink's own 4.6.
#
# zink_env: exports the variables that select zink; it needs XDG_RUNTIME_DIR,
#   a private folder (mode 700), or it says so on standard error in every
#   program, which the black-box tests would read as output.
# zink_check: says which driver and version a context gets; fails unless zink
#   gives 4.6 core by itself.
# zink_ctest BUILD_DIR [CTEST_ARGS...]: CTest on BUILD_DIR's tests with zink
#   (a test folder of its own that includes BUILD_DIR's and unsets the
#   overrides for each test).

zink_env() {
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
    echo "zink: XDG_RUNTIME_DIR must name a private folder" >&2
    return 1
  fi
  export MESA_LOADER_DRIVER_OVERRIDE=zink LIBGL_ALWAYS_SOFTWARE=1
  unset MESA_GL_VERSION_OVERRIDE MESA_GLSL_VERSION_OVERRIDE
}

zink_check() {
  local info renderer version
  info=$(zink_env && glxinfo -B 2>&1) || { echo "zink: no context: $info" >&2; return 1; }
  renderer=$(sed -n 's/^OpenGL renderer string: //p' <<< "$info")
  version=$(sed -n 's/^OpenGL core profile version string: //p' <<< "$info")
  echo "Renderer: $renderer; OpenGL $version"
  case "$renderer" in zink*) ;; *) echo "zink: the context is not zink's" >&2; return 1 ;; esac
  case "$version" in "4.6 (Core Profile)"*) ;; *) echo "zink: no 4.6 core context" >&2; return 1 ;; esac
}

zink_ctest() {
  local build
  build=$(cd "$1" && pwd) || return 1
  shift
  local names dir status=0
  names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p') || return 1
  dir=$(mktemp -d)
  {
    printf 'subdirs("%s")\n' "$build"
    local name
    while IFS= read -r name; do
      [ -n "$name" ] && printf 'set_tests_properties([=[%s]=] PROPERTIES ENVIRONMENT_MODIFICATION %s)\n' "$name" \
        '"MESA_GL_VERSION_OVERRIDE=unset:;MESA_GLSL_VERSION_OVERRIDE=unset:"'
    done <<< "$names"
  } > "$dir/CTestTestfile.cmake"
  (zink_env && ctest --test-dir "$dir" --output-on-failure --timeout 600 "$@") || status=$?
  rm -rf "$dir"
  return "$status"
}
