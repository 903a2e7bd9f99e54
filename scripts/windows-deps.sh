#!/usr/bin/env bash
# Builds the libraries the Windows cross build links (GLFW, GLEW, zlib, libpng,
# libjpeg-turbo, SDL2's audio, GoogleTest) as static
# x86_64-w64-mingw32 libraries from Debian's own source packages, and installs
# them with the stb headers into one prefix that the project's find_package
# calls search.
# The prefix is kept in the test command's cache (scripts/cache.sh), keyed on
# this script, the toolchain file, the cross compilers' and CMake's versions and
# the versions of the source packages, so it is built once per machine and again
# only when one of those changes; build-windows/deps/prefix links to it.
# Usage: windows-deps.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/cache.sh"
source "$root/scripts/generator.sh"
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc 2>/dev/null || echo 2)
link=$root/build-windows/deps/prefix

source_packages=(zlib libpng1.6 libjpeg-turbo glfw3 glew libsdl2)
key=$(cache_key "$root/scripts/windows-deps.sh" "$toolchain" \
  "$(x86_64-w64-mingw32-gcc-posix --version | head -n1)" "$(x86_64-w64-mingw32-g++-posix --version | head -n1)" \
  "$(cmake --version | head -n1)" \
  "$(dpkg-query -W mingw-w64-x86-64-dev googletest libstb-dev 2>/dev/null)" \
  "$(apt-cache showsrc "${source_packages[@]}" 2>/dev/null | grep -E '^(Package|Version):' | LC_ALL=C sort -u)")
mkdir -p "$(dirname "$link")"
if cache_open windows-deps "$key"; then
  cache_close
  ln -sfn "$CACHE_ENTRY" "$link"
  exit 0
fi
prefix=$CACHE_ENTRY
deps=$(mktemp -d "$(cache_dir)/windows-deps-work.XXXXXX")
sdl2_lane=
# kill_tree PID: ends a process and all it started (the parent first, so that
# it starts nothing more).
kill_tree() {
  local children child
  children=$(cat /proc/"$1"/task/*/children 2>/dev/null || true)
  kill "$1" 2>/dev/null || true
  for child in $children; do kill_tree "$child"; done
}
trap '[ -z "$sdl2_lane" ] || kill_tree "$sdl2_lane"; rm -rf "$deps"' EXIT
mkdir -p "$deps/src"

# Debian's source of each package; apt-get source unpacks it with Debian's
# patches applied. Needs deb-src entries (install-deps.sh --windows adds them).
fetch_source() {
  local package=$1 dir
  dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-*" | head -n1)
  if [ -z "$dir" ]; then
    # The newest version first; an archive that lists a version but no longer
    # serves all its files makes apt-get fail, and an older one is taken then.
    local version fetched=0
    for version in "" $(apt-cache showsrc "$package" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -Vru); do
      if (cd "$deps/src" && apt-get source -qq "$package${version:+=$version}" >/dev/null 2>&1); then
        fetched=1
        break
      fi
    done
    [ "$fetched" -eq 1 ] ||
      { echo "apt-get source $package failed: are deb-src entries set up? (scripts/install-deps.sh --tests)" >&2; exit 1; }
    dir=$(find "$deps/src" -maxdepth 1 -type d -name "$2-*" | head -n1)
  fi
  echo "$dir"
}

# build NAME SOURCE_DIR [CMAKE_ARGS...]: configure, build and install once.
build() {
  local name=$1 source=$2
  shift 2
  echo "Building $name for Windows (x86_64, static)"
  rm -rf "$deps/build/$name"
  cmake -S "$source" -B "$deps/build/$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log" 2>&1 ||
    { tail -n 40 "$deps/build-$name.log" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" ${ORVENNA_DEPS_TARGET:+--target "$ORVENNA_DEPS_TARGET"} \
    >>"$deps/build-$name.log" 2>&1 || { tail -n 40 "$deps/build-$name.log" >&2; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build-$name.log" 2>&1 ||
    { tail -n 40 "$deps/build-$name.log" >&2; exit 1; }
}

# Debian's sources first, one after another.
zlib_source=$(fetch_source zlib zlib)
libpng_source=$(fetch_source libpng1.6 libpng1.6)
libjpeg_source=$(fetch_source libjpeg-turbo libjpeg-turbo)
glfw_source=$(fetch_source glfw3 glfw3)
glew_source=$(fetch_source glew glew)
sdl2_source=$(fetch_source libsdl2 libsdl2)

# SDL2 plays the soundtrack: what audio needs is built (SDL_INIT_AUDIO starts
# the events, the audio thread uses the threads, timers and atomics, DirectSound
# is loaded at run time), with the WASAPI, DirectSound and winmm back-ends and
# the disk and dummy drivers that run only when asked for by name. The video
# subsystem stays, without GL, GLES and Vulkan: on Windows SDL's dynamic API
# table needs some of its functions. No SDL2main: the programs have their own
# main.
# It takes as long as all the others together, a third of it a configure step
# of some 180 checks on one core: it is built beside them.
build sdl2 "$sdl2_source" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
  -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER=OFF \
  -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
  -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF &
sdl2_lane=$!

# zlib (which libpng needs), libpng and libjpeg-turbo decode the images.
# Debian's zlib source leaves out the Windows resource file its shared library
# needs: build the static one alone and put it in place by hand.
echo "Building zlib for Windows (x86_64, static)"
rm -rf "$deps/build/zlib"
{ cmake -S "$zlib_source" -B "$deps/build/zlib" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$deps/build/zlib" -j "$jobs" --target zlibstatic; } >"$deps/build-zlib.log" 2>&1 ||
  { tail -n 40 "$deps/build-zlib.log" >&2; exit 1; }
mkdir -p "$prefix/include" "$prefix/lib"
cp "$zlib_source/zlib.h" "$deps/build/zlib/zconf.h" "$prefix/include/"
cp "$deps/build/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
build libpng "$libpng_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
build libjpeg-turbo "$libjpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON

build glfw "$glfw_source" -DGLFW_BUILD_EXAMPLES=OFF -DGLFW_BUILD_TESTS=OFF -DGLFW_BUILD_DOCS=OFF

# The release sources already hold the generated glew.c; only the static
# library is built (building all would force the shared one too).
ORVENNA_DEPS_TARGET=glew_s build glew "$glew_source/build/cmake" -DBUILD_UTILS=OFF

# Debian ships GoogleTest's sources with its binary packages.
build googletest /usr/src/googletest -DBUILD_GMOCK=OFF

lane_status=0
wait "$sdl2_lane" || lane_status=$?
sdl2_lane=
[ "$lane_status" -eq 0 ] || exit "$lane_status"

# stb is headers only: Debian's, in Debian's layout.
mkdir -p "$prefix/include/stb"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$prefix/include/stb/"

# The licences the Windows package carries (cmake/Packaging.cmake), where vcpkg
# keeps them too: the sources go with the work folder.
for licence in glew:glew-*/LICENSE.txt glfw3:glfw3-*/LICENSE.md libpng:libpng1.6-*/LICENSE zlib:zlib-*/LICENSE \
               sdl2:libsdl2-*/LICENSE.txt; do
  files=("$deps"/src/${licence#*:})
  mkdir -p "$prefix/share/${licence%%:*}"
  cp "${files[0]}" "$prefix/share/${licence%%:*}/copyright"
done

cache_seal
ln -sfn "$prefix" "$link"
