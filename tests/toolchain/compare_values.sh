#!/usr/bin/env bash
# The Linux and the Windows build of toolchain_values must print the same bits.
# Usage: compare_values.sh LINUX_PROGRAM WINDOWS_RUNNER... WINDOWS_PROGRAM
set -euo pipefail
linux=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir values)
trap 'rm -rf "$work"' EXIT
[ -x "$linux" ] || { echo "FAIL: no Linux build of the values at $linux (build it in the native build)"; exit 1; }
"$linux" >"$work/linux.txt"
(unset DISPLAY; "$@" | tr -d '\r' >"$work/windows.txt")
total=$(wc -l <"$work/linux.txt")
[ "$total" -gt 0 ] || { echo "FAIL: the Linux build printed no values"; exit 1; }
if ! diff -q "$work/linux.txt" "$work/windows.txt" >/dev/null; then
  echo "FAIL: $(diff "$work/linux.txt" "$work/windows.txt" | grep -c '^<' || true) of $total values differ, by kind:"
  diff "$work/linux.txt" "$work/windows.txt" | awk '/^</ { print $2 }' | sort | uniq -c
  exit 1
fi
echo "Linux and Windows compute the same $total values"
