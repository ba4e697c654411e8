#!/usr/bin/env bash
# The installed launcher (bin/keldorin) on a stand-in program that reports where it was
# started: without an argument it runs in share/keldorin/ of its own prefix, wherever it is
# started from and however it is reached (a link on the PATH included); with FOLDER it runs
# there; a folder without kafe/ and models/ is refused with status 2 and a reason; the
# program replaces the launcher (same process, so signals and the display guard's parent are
# the program's own) and its exit status comes back unchanged.
# Usage: launcher_test.sh LAUNCHER
set -euo pipefail
launcher=$(realpath "$1")
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir launcher)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/some prefix"  # a space on the way must not matter
mkdir -p "$prefix/bin" "$prefix/libexec/keldorin" "$prefix/share/keldorin/kafe" "$prefix/share/keldorin/models"
cp "$launcher" "$prefix/bin/keldorin"
cat >"$prefix/libexec/keldorin/keldorin" <<'STUB'
#!/bin/sh
echo "pid $$ in $(pwd -P) with $# arguments"
exit "${STUB_STATUS:-0}"
STUB
chmod +x "$prefix/bin/keldorin" "$prefix/libexec/keldorin/keldorin"
mkdir -p "$work/own/kafe" "$work/own/models" "$work/empty" "$work/links"
ln -s "$prefix/bin/keldorin" "$work/links/keldorin"
share=$(cd "$prefix/share/keldorin" && pwd -P)

expect_run() {  # expect_run WHAT FOLDER-EXPECTED COMMAND...
    local what=$1 folder=$2 out
    shift 2
    out=$("$@") || fail "$what: status $?"
    [[ $out == *" in $folder with 0 arguments" ]] || fail "$what: $out (expected to run in $folder, with no argument)"
}
expect_run "from the prefix's own folder" "$share" "$prefix/bin/keldorin"
expect_run "from another folder" "$share" sh -c 'cd "$1" && "$2"' - "$work/empty" "$prefix/bin/keldorin"
expect_run "through a link" "$share" "$work/links/keldorin"
expect_run "on the PATH" "$share" env PATH="$work/links:$PATH" sh -c 'cd / && keldorin'
expect_run "with a folder of one's own" "$(cd "$work/own" && pwd -P)" "$prefix/bin/keldorin" "$work/own"
expect_run "with a relative folder" "$(cd "$work/own" && pwd -P)" sh -c 'cd "$1" && "$2" own' - "$work" "$prefix/bin/keldorin"

# The program is the launcher's own process.
out=$(sh -c 'echo "shell $$"; exec "$1"' - "$prefix/bin/keldorin")
[ "$(sed -n 's/^shell //p' <<<"$out")" = "$(sed -n 's/^pid \([0-9]*\) .*/\1/p' <<<"$out")" ] ||
    fail "the program runs in a process of its own, not the launcher's: $out"

# The program's status is the launcher's.
status=0
STUB_STATUS=1 "$prefix/bin/keldorin" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "the program's status 1 came back as $status"

# Refusals: status 2, a reason, and the program never started.
for bad in "$work/empty" "$work/missing" "$work/own/kafe"; do
    status=0
    out=$("$prefix/bin/keldorin" "$bad" 2>&1) || status=$?
    [ "$status" -eq 2 ] || fail "$bad: status $status, not 2"
    [[ $out == *"holds no kafe/ and models/"* ]] || fail "$bad: no reason given: $out"
done
status=0
out=$("$prefix/bin/keldorin" "$work/own" extra 2>&1) || status=$?
[ "$status" -eq 2 ] && [[ $out == usage:* ]] || fail "two arguments: status $status, $out"
echo "launcher ok"
