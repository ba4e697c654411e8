#!/usr/bin/env bash
# The start-up question does not outlive the program: the box is shown from a process of its
# own, and whichever way the program ends while the box is up (TERM, KILL, a crash), the box
# leaves the screen and its process ends. A new start then shows one box, not two.
# Usage: msgbox_kill_e2e.sh <program> <run folder>
source "$(dirname "$0")/../shell/e2e_lib.sh"

QUESTION='Start FullScreen?'
start_x 1024x768x24

# The number of viewable boxes with that caption.
boxes_shown() {
    xwininfo -root -tree 2>/dev/null | grep -F "\"$QUESTION\"" | while read -r id _; do
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
    done | wc -l
}

for signal in TERM KILL SEGV; do
    start_program
    wait_box "$QUESTION" >/dev/null
    box_pids=$(pgrep -P "$PROGRAM_PID" || true)
    [ -n "$box_pids" ] || fail "no process of the program shows the box"
    # The program alone, not its process group: the box's process must end by itself.
    kill "-$signal" "$PROGRAM_PID"
    wait_exit
    log "$signal ended the program with status $PROGRAM_STATUS"
    # Under AddressSanitizer a SEGV is its report, which ends with status 1.
    [ "$PROGRAM_STATUS" -eq $((128 + $(kill -l "$signal"))) ] || { [ "$signal" = SEGV ] && [ "$PROGRAM_STATUS" -eq 1 ]; } ||
        fail "$signal ended the program with status $PROGRAM_STATUS"
    for pid in $box_pids; do
        gone "$pid" || fail "the box's process $pid outlived the program after $signal"
    done
    for _ in $(seq 50); do [ "$(boxes_shown)" -eq 0 ] && break; sleep 0.1; done
    [ "$(boxes_shown)" -eq 0 ] || fail "the box stayed on screen after $signal"
    PROGRAM_PID= PROGRAM_STATUS=
done

# A new start shows one question.
start_program
wait_box "$QUESTION" >/dev/null
sleep 0.5
[ "$(boxes_shown)" -eq 1 ] || fail "$(boxes_shown) boxes on screen after a new start"
log "ok"
