#!/usr/bin/env bash
# Without a display the program says so and ends with status 1, at once: no question on
# standard error, no unseen run on SDL's offscreen driver. The offscreen driver is taken only
# when SDL_VIDEODRIVER asks for it, as the tests do: then the program runs (unseen).
# Usage: no_display_e2e.sh <program> <run folder>
set -euo pipefail
PROGRAM=$(realpath "$1")
RUN_DIR=$(realpath "$2")
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
WORK=$(make_temp_dir nodisplay)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- program's standard error:" >&2
    cat "$WORK/err" >&2 || true
    exit 1
}

# run_without WHAT ENV...: the program under env(1) with the given changes, 20 s at most.
run_without() {
    local what=$1 status=0
    shift
    (cd "$RUN_DIR" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" timeout -s KILL 20 "$PROGRAM") \
        </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
    [ "$status" -ne 137 ] || fail "$what: the program ran on unseen until killed"
    [ "$status" -eq 1 ] || fail "$what: status $status, not 1"
    grep -q "no display" "$WORK/err" || fail "$what: standard error does not say that there is no display"
    ! grep -q "Fullscreen Mode?\|Mode Switch Failed\|OpenGL context" "$WORK/err" ||
        fail "$what: the program went on as if there were a display"
    echo "$what: status 1, $(grep 'no display' "$WORK/err" | tail -n1)" >&2
}

run_without "DISPLAY not set" -u DISPLAY
# A display number with no server behind it (no socket, no lock file).
n=917
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
run_without "DISPLAY=:$n with no server" DISPLAY=":$n"

# Asked for, the offscreen driver is used: the program starts (its question and the refused
# fullscreen go to standard error, as no box can be shown) and runs until it is ended.
status=0
(cd "$RUN_DIR" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen timeout -s TERM 4 "$PROGRAM") \
    </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 124 ] || fail "SDL_VIDEODRIVER=offscreen: the program ended by itself with status $status"
grep -q "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" "$WORK/err" ||
    fail "SDL_VIDEODRIVER=offscreen: the question did not reach standard error"
! grep -q "no display" "$WORK/err" || fail "SDL_VIDEODRIVER=offscreen: taken for no display"
echo "SDL_VIDEODRIVER=offscreen: runs until ended" >&2
echo ok >&2
