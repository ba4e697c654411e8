#!/usr/bin/env bash
# cmake/wine-run.sh against a stand-in for wine that ends as told: a run that Wine itself ends
# with a segmentation fault is made once more and only the second run's output shows; a
# program that crashes (Wine's exception status 5) or fails is not run again; a fault of Wine
# twice over fails.
# Usage: wine_run_test.sh <wine-run.sh>
set -euo pipefail
runner=$(realpath "$1")
source "$(dirname "$0")/../support/temp_dir.sh"
work=$(make_temp_dir wine-run-test)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in reads its endings, one a run, from $work/endings: "segv" or an exit status.
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
ending=$(head -n 1 "$ENDINGS"); sed -i 1d "$ENDINGS"
runs=$(($(cat "$RUNS") + 1)); echo "$runs" >"$RUNS"
printf 'run %s of %s\r\n' "$runs" "$1"
[ "$ending" = segv ] && kill -SEGV $$
exit "$ending"
STANDIN
chmod +x "$work/bin/wine"
export PATH=$work/bin:$PATH ENDINGS=$work/endings RUNS=$work/runs

fail() { echo "FAIL: $*" >&2; exit 1; }

# case ENDINGS STATUS RUNS: the stand-in ends with ENDINGS in turn; wine-run.sh must end with
# STATUS after RUNS runs, printing only the last run's line, without its CR.
case_of() {
    printf '%s\n' $1 >"$ENDINGS"
    echo 0 >"$RUNS"
    local out status=0
    out=$(bash "$runner" prog.exe 2>"$work/err") || status=$?
    [ "$status" -eq "$2" ] || fail "endings '$1': status $status, not $2"
    [ "$(cat "$RUNS")" -eq "$3" ] || fail "endings '$1': $(cat "$RUNS") runs, not $3"
    [ "$out" = "run $3 of prog.exe" ] || fail "endings '$1': printed '$out'"
    echo "endings '$1': status $status after $3 runs"
}

case_of "0" 0 1
case_of "segv 0" 0 2
grep -q "running prog.exe once more" "$work/err" || fail "the second run was not announced: $(cat "$work/err")"
case_of "segv segv" 139 2
case_of "5" 5 1
case_of "1" 1 1
echo ok
