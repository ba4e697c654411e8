#!/usr/bin/env bash
# A build of toolchain_values must print the bits that values_linux.txt holds, line for line.
# Usage: compare_golden.sh GOLDEN_FILE PROGRAM [WHAT]   (WHAT names the build in the messages)
set -euo pipefail
golden=$1
program=$2
what=${3:-this build}
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir golden)
trap 'rm -rf "$work"' EXIT
[ -s "$golden" ] || { echo "FAIL: no golden values at $golden"; exit 1; }
[ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }
"$program" >"$work/values.txt"
total=$(wc -l <"$golden")
if ! cmp -s "$golden" "$work/values.txt"; then
  echo "FAIL: $(diff "$golden" "$work/values.txt" | grep -c '^<' || true) of $total values of $what differ" \
    "from $(basename "$golden"), by kind:"
  diff "$golden" "$work/values.txt" | awk '/^</ { print $2 }' | sort | uniq -c
  exit 1
fi
echo "$what computes the same $total values as $(basename "$golden")"
