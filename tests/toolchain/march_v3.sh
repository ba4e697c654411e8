#!/usr/bin/env bash
# The values under another instruction set: toolchain_values alone, built with
# -march=x86-64-v3 (AVX2 and FMA) in build-v3/, must print values_linux.txt, and its code must
# hold no fused multiply-add, on whatever CPU this runs. Printing needs a CPU that runs
# x86-64-v3 code; on one that cannot, the script says so and checks the code only.
# Usage: tests/toolchain/march_v3.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=${1:-$(nproc)}
out=build-v3
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-march=x86-64-v3 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DKELDORIN_BENCH=OFF \
  >/dev/null
cmake --build "$out" -j "$jobs" --target toolchain_values >/dev/null
program=$out/tests/toolchain/toolchain_values

status=0
fused=$(objdump -d --no-show-raw-insn "$program" | grep -cE '\svfn?m(add|sub|addsub|subadd)[0-9]{3}[sp][sd]\s' || true)
if [ "$fused" -ne 0 ]; then
  echo "FAIL: the -march=x86-64-v3 build holds $fused fused multiply-add instructions:"
  objdump -d --no-show-raw-insn "$program" | grep -E '\svfn?m(add|sub|addsub|subadd)[0-9]{3}[sp][sd]\s' | head -5
  status=1
else
  echo "the -march=x86-64-v3 build holds no fused multiply-add"
fi

if /lib64/ld-linux-x86-64.so.2 --help 2>/dev/null | grep -q 'x86-64-v3 (supported'; then
  bash tests/toolchain/compare_golden.sh tests/toolchain/values_linux.txt "$program" "the -march=x86-64-v3 build" ||
    status=1
else
  echo "values of the -march=x86-64-v3 build: NOT COMPARED, this CPU cannot run x86-64-v3 code"
fi
exit "$status"
