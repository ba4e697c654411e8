#!/usr/bin/env bash
# Fuzzes each reader for a fixed time with libFuzzer (clang, AddressSanitizer and UBSan) in a
# build folder of its own, all targets at once, and says what each found, how long it ran
# and how many inputs it tried. A finding is a sanitizer report, a crash or broken promise,
# an input that takes over 2 s, or over 1 GB; libFuzzer keeps its input in
# <build>/findings/<target>/, to be added to tests/fuzz/regressions/<target>/ once understood.
# Ends with status 1 when any target found something.
# Usage: tests/fuzz/run.sh [seconds per target, default 75] [build folder, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
seconds=${1:-75}
build=${2:-build-fuzz}
targets=(mesh skeleton bmp numconv textfile)

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELDORIN_FUZZ=ON \
    -DKELDORIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

# Mesa's own leaks are not the readers'.
export LSAN_OPTIONS=suppressions=$root/tests/support/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
unset DISPLAY  # boxes go to standard error (which libFuzzer silences for the target)

for t in "${targets[@]}"; do
    rm -rf "$build/findings/$t"
    mkdir -p "$build/corpus/$t" "$build/findings/$t"
    # Seeds and kept findings are read; what the fuzzer learns goes to the build's corpus.
    inputs=("$build/corpus/$t" "tests/fuzz/corpus/$t")
    [ -d "tests/fuzz/regressions/$t" ] && inputs+=("tests/fuzz/regressions/$t")
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=1024 -malloc_limit_mb=1024 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/findings/$t/" "${inputs[@]}" \
        </dev/null >"$build/fuzz_$t.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    result=0
    wait "${pids[$i]}" || result=$?
    log=$build/fuzz_$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n1)
    if [ "$result" -eq 0 ]; then
        echo "fuzz $t: nothing found in ${took:-?} s, ${runs:-?} inputs"
    else
        status=1
        echo "fuzz $t: FOUND after ${runs:-?} inputs (status $result):"
        grep -E '^==[0-9]+==(ERROR|WARNING)|^SUMMARY|broken promise|ERROR: libFuzzer|Test unit written' "$log" |
            head -n 8 | sed 's/^/    /'
    fi
done
exit "$status"
