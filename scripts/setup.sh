#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and only what is missing.
# Usage: scripts/setup.sh [--windows]   (--windows adds the mingw-w64 cross compiler and Wine)
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgl1-mesa-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libgtest-dev libbenchmark-dev
  libx11-dev libxrandr-dev
  clang libclang-rt-14-dev
  imagemagick locales libstb-dev libgif-dev
  libassimp-dev assimp-testmodels
  xvfb xdotool x11-utils x11-xserver-utils openbox wmctrl
  lintian appstream desktop-file-utils man-db
)
windows_packages=(g++-mingw-w64-i686 wine wine32:i386 wine64 libgl1:i386 libgl1-mesa-dri:i386 zip nsis)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

want_windows=0
[ "${1:-}" = "--windows" ] && want_windows=1

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "$want_windows" = 1 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
    missing+=(refresh-lists)
  fi
  for p in "${windows_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  real=()
  for p in "${missing[@]}"; do [ "$p" = refresh-lists ] || real+=("$p"); done
  [ "${#real[@]}" -eq 0 ] || "${sudo[@]}" apt-get install -y -q "${real[@]}"
fi

# One locale whose decimal separator is ',' lets the tests prove that number parsing ignores the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
