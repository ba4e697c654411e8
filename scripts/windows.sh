#!/usr/bin/env bash
# Builds the 32-bit Windows program (preset "windows") and packs its ZIP and its installer;
# --test also runs every Windows test under Wine through ctest.
#
# Usage: scripts/windows.sh [--test]
#
# Leaves build-win/package/keldorin-<version>-win32.zip (keldorin.exe with kafe\, models\ and
# README.txt beside it) and keldorin-<version>-win32.exe, the installer (NSIS). The data and
# the icon come from the native build's generators (build/), host tools.
# Under --test: the unit tests without a display, then in an X server of our own the tests
# that draw (label gl) and those of the real program (label wine: the import check, the
# Linux-vs-Windows value comparison and the smoke scenarios, see tests/shell/wine_smoke.sh).
#
# Exit status: 0 all done, 1 something failed, 3 skipped because of too little disk.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win=$root/build-win
jobs=${KELDORIN_JOBS:-$(nproc)}  # KELDORIN_JOBS: fewer on a shared machine

want_test=0
case "${1:-}" in
  --test) want_test=1 ;;
  "") ;;
  *) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
esac
say() { echo "windows: $*"; }

# The cross compiler, Wine, its 32-bit half and the prefix take about 5 GB.
need_kb=$((5 * 1024 * 1024))
free_kb=$(df -Pk "$root" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt "$need_kb" ]; then
  say "SKIPPED: only $((free_kb / 1024)) MB free on disk; the Windows build and Wine need about 5 GB"
  exit 3
fi
bash scripts/setup.sh --windows

# The data, the icon and the native value printer, from the native build.
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs" --target kd_assets kd_icons toolchain_values

# GoogleTest for Windows, from Debian's sources.
if [ ! -f "$win/gtest-install/lib/cmake/GTest/GTestConfig.cmake" ]; then
  say "building GoogleTest for Windows"
  cmake -S /usr/src/googletest -B "$win/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$win/gtest-install" >/dev/null
  cmake --build "$win/gtest-build" -j "$jobs" >/dev/null
  cmake --install "$win/gtest-build" >/dev/null
fi

say "cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
(cd "$win" && cpack >/dev/null)
say "built $(ls "$win"/package/*.zip "$win"/package/*.exe | tr '\n' ' ')"
[ "$want_test" = 1 ] || exit 0

export WINEPREFIX=$win/wineprefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "making the Wine prefix"
  (unset DISPLAY; wineboot --init >/dev/null 2>&1; wineserver -w)
fi
# A persistent server, started once: the first program after a start brings up Wine's
# services, which test discovery (a few seconds per program) must not pay for.
start_server() {
  wineserver -k 2>/dev/null || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
source tests/support/temp_dir.sh  # from the root, where the script has gone
work=$(make_temp_dir windows)
source tests/support/xserver.sh
trap 'wineserver -k 2>/dev/null || true; stop_xvfb; rm -rf "$work"' EXIT

status=0
say "unit tests under Wine"
(unset DISPLAY; start_server; ctest --preset windows -j "$jobs" -LE 'e2e|gl|wine') || status=1
start_xvfb 1024x768x24 "$work" || { say "FAIL: no X server"; exit 1; }
say "GL unit tests under Wine, on $DISPLAY"
(start_server; ctest --preset windows -j "$jobs" -L gl) || status=1
say "the real program under Wine"
wineserver -k 2>/dev/null || true
ctest --preset windows -L wine || status=1
[ "$status" = 0 ] && say "all Windows tests passed" || say "FAIL: some Windows tests failed"
exit "$status"
