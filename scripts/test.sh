#!/usr/bin/env bash
# Builds everything and runs every test: the normal build with the end-to-end tests, the
# Debian package installed, started and removed, the computed values once more from a
# -march=x86-64-v3 build of their one program, every test once more under AddressSanitizer
# and UBSan (the real program's end-to-end tests included), the readers' fuzzing, and the
# Windows build and its installer under Wine.
#
# The Windows part needs about 5 GB of disk. When it cannot run, this script says so in its
# last line and ends with status 1, unless KELDORIN_SKIP_WINDOWS=1 asks to leave it out.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/setup.sh

echo "== build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
echo "== tests"
ctest --preset default -j "$jobs"

echo "== the Debian package: lintian, installed, started from its menu entry, removed"
cmake --build --preset default --target package >/dev/null
bash tests/packaging/deb_test.sh "$(ls build/package/keldorin_*.deb)"

echo "== the same values under -march=x86-64-v3 (one program, build-v3/)"
bash tests/toolchain/march_v3.sh "$jobs"

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

echo "== fuzzing the readers (libFuzzer, a fixed time for each)"
bash tests/fuzz/run.sh 75

echo "== Windows build under Wine"
if [ "${KELDORIN_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "WINDOWS: SKIPPED on purpose (KELDORIN_SKIP_WINDOWS=1): the Windows program was neither built nor tested"
  exit 0
fi
windows=0
bash scripts/windows.sh --test || windows=$?
case $windows in
  0) echo "WINDOWS: built and tested under Wine" ;;
  3) echo "WINDOWS: NOT BUILT (too little disk); set KELDORIN_SKIP_WINDOWS=1 to leave it out on purpose"; exit 1 ;;
  *) echo "WINDOWS: FAILED (status $windows)"; exit 1 ;;
esac
