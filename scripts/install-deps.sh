#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only
# those that are missing. Safe to run again; never asks a question.
# --help lists the options.
set -euo pipefail

usage="usage: scripts/install-deps.sh [--with-screenshots] [--record] [--showcase] [--tests]"
help() {
  cat <<EOF
$usage

Installs the Debian packages that building and running the demo and its tools
need, and those only where they are missing, with apt-get (through sudo when
not root; never asking a question when there is no terminal). Safe to run again.
Without an option, the build's packages alone.

Options:
  --with-screenshots  also ImageMagick, for the headless run's screenshots
  --record            also ffmpeg, which encodes the recordings
  --showcase          also what scripts/make_showcase.sh uses: img2webp (webp),
                      ImageMagick, ffmpeg and the DejaVu fonts
  --tests             also what the tests need: ccache (the compiler cache kept
                      between runs), ImageMagick, ffmpeg and webp (the recording
                      tests), glslang-tools (the shader check), libc++ (the
                      strict C++ check), Python 3, Node.js and npm (the workflow
                      check and the glTF validator), Mesa's Vulkan drivers and glxinfo (the GL tests'
                      second run, on zink over lavapipe: scripts/zink.sh), and
                      for the Windows cross build mingw-w64, wine, the
                      deb-src entries that let apt-get fetch Debian's source
                      packages and the locale de_DE.ISO-8859-1 (locales), in
                      which the programs' Unicode test runs wine
  -h, --help          this help

Examples:
  scripts/install-deps.sh
  scripts/install-deps.sh --record
  scripts/install-deps.sh --tests --showcase

Exit status: 0 all installed; 1 not root and no sudo; 2 bad usage; apt-get's
status when it fails.
EOF
}
# Before anything else: the help installs nothing.
for arg in "$@"; do
  case "$arg" in -h|--help) help; exit 0 ;; esac
done

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
  libglfw3-dev libglew-dev libstb-dev libgl-dev libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev libassimp-dev libsdl2-dev
  xvfb xauth xdotool libgl1-mesa-dri
)
windows=0
for arg in "$@"; do
  case "$arg" in
    --with-screenshots) packages+=(imagemagick) ;;
    --record) packages+=(ffmpeg) ;;
    --showcase) packages+=(webp imagemagick ffmpeg fonts-dejavu-core) ;;
    --tests) packages+=(ccache locales imagemagick ffmpeg webp glslang-tools mesa-vulkan-drivers mesa-utils g++-mingw-w64-x86-64-posix wine64 dpkg-dev googletest
                        libc++-14-dev libc++abi-14-dev python3 nodejs)
             # Debian's npm only where there is none: a Node.js built elsewhere carries its
             # own npm and conflicts with Debian's package.
             command -v npm >/dev/null || packages+=(npm)
             windows=1 ;;
    *) echo "install-deps.sh: unknown option $arg" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    sudo_cmd=(need-root)
  elif [ -t 0 ]; then
    sudo_cmd=(sudo)  # ask for a password only when someone is there to type it
  else
    sudo_cmd=(sudo -n)
  fi
fi
as_root() {
  if [ "${sudo_cmd[*]}" = need-root ]; then echo "Need root or sudo to run: $*" >&2; exit 1; fi
  "${sudo_cmd[@]}" "$@"
}
export DEBIAN_FRONTEND=noninteractive
updated=0

# The Windows build compiles its libraries from Debian's source packages: add a
# deb-src entry beside each of Debian's deb entries, unless one is there.
if [ "$windows" -eq 1 ]; then
  lists=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -n "$lists" ] && ! grep -qsE '^(deb-src |Types:.*deb-src)' $lists; then
    echo "Adding deb-src entries for Debian's source packages"
    sources=$(for f in $lists; do
      case "$f" in
        *.sources) awk 'BEGIN { RS = ""; ORS = "\n\n" }
                        /(^|\n)Types:[^\n]*deb/ && /(^|\n)URIs:[^\n]*debian/ {
                          sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" ;;
      esac
    done)
    if [ -n "$sources" ]; then
      printf '%s\n' "$sources" | as_root tee /etc/apt/sources.list.d/orvenna-deb-src.sources >/dev/null
    fi
    lines=$(for f in $lists; do case "$f" in *.list) grep -hE '^deb .*debian' "$f" || true ;; esac; done)
    if [ -n "$lines" ]; then
      printf '%s\n' "$lines" | sed 's/^deb /deb-src /' | as_root tee /etc/apt/sources.list.d/orvenna-deb-src.list >/dev/null
    fi
    as_root apt-get update -qq </dev/null
    updated=1
  fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ "$updated" -eq 1 ] || as_root apt-get update -qq </dev/null
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# The Windows programs' Unicode test runs wine in a Latin-1 locale, where the
# ANSI code page is 1252.
if [ "$windows" -eq 1 ] && ! locale -a 2>/dev/null | grep -qx 'de_DE.iso88591'; then
  echo "Generating the locale de_DE.ISO-8859-1"
  as_root localedef -i de_DE -f ISO-8859-1 de_DE.ISO-8859-1
fi
