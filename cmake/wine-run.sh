#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest and test discovery.
#
# Windows text output ends its lines in CR LF; the CRs are dropped so that test names and
# output read as on Linux. The program's exit status comes back unchanged. WINEPREFIX comes
# from the caller (the toolchain passes the build folder's own prefix).
#
# Wine 8 itself now and then dies of a segmentation fault as a program ends, after the program
# has printed its last line (about once in a thousand test runs, with many running at once).
# That is Wine's own end, not the program's: Wine turns a crash of the program into an
# exception and ends it with the exception's code (5 for an access violation), never with
# the signal's status 139. Such a run is made once more, its output dropped, so that a program
# that truly ends that way still fails.
export WINEDEBUG=${WINEDEBUG:--all}
source "$(dirname "$0")/../tests/support/temp_dir.sh"
work=$(make_temp_dir wine-run) || exit 1
trap 'rm -rf "$work"' EXIT
for attempt in 1 2; do
    wine "$@" >"$work/out"
    status=$?
    [ "$status" -eq 139 ] || break
    [ "$attempt" -eq 2 ] || echo "wine-run: Wine died of a segmentation fault (status 139); running $1 once more" >&2
done
tr -d '\r' <"$work/out"
exit "$status"
