#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, and only
# those that are missing. Safe to run again; never asks a question.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libglfw3-dev libglew-dev libstb-dev libgl-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool libgl1-mesa-dri
)

# The headless run of the demo saves screenshots with ImageMagick.
if [ "${1:-}" = "--with-screenshots" ]; then packages+=(imagemagick); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  # Ask for a password only when someone is there to type it.
  if [ -t 0 ]; then sudo_cmd=(sudo); else sudo_cmd=(sudo -n); fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq </dev/null
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
