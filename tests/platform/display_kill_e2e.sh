#!/usr/bin/env bash
# The display mode comes back whatever ends the program. The real program is put into its
# 640 x 480 fullscreen mode on a 1024 x 768 desktop and ended in each way a user meets: TERM,
# INT and HUP to its process group (as a terminal sends them) put the mode back before the
# program ends with the status the signal gives; KILL of the whole group and a crash (SEGV,
# abort) leave it to the guard process, which puts the mode back once the program is gone and
# then ends too. Each next start finds the desktop's own mode again. A guard killed on its own
# does not take the program with it, and is replaced: TERM, INT and KILL afterwards still put
# the mode back, and so do TERM and INT that come while no guard runs. Hang-ups that the
# program was started to ignore (nohup) stay ignored.
# Usage: display_kill_e2e.sh <program> <run folder>
source "$(dirname "$0")/../shell/e2e_lib.sh"

start_x 1024x768x24 wm mode640

# mode_back [seconds]: true once the desktop's mode is in force again.
mode_back() {
    local limit=${1:-0} i
    for i in $(seq 0 $((limit * 10))); do
        [ "$(current_mode)" = 1024x768 ] && return 0
        [ "$limit" -eq 0 ] && break
        sleep 0.1
    done
    return 1
}

# guard_of PID: the pid of the program's display guard, or nothing (never fails: ps finds
# no child at all once the guard is gone).
guard_of() { ps -o pid=,comm= --ppid "$1" | awk '$2 ~ /^keldorin-displa/ {print $1}' || true; }

# new_guard OLD: true once the program has a guard other than OLD (within 5 s); its pid is
# in NEW_GUARD.
new_guard() {
    local i
    for i in $(seq 50); do
        NEW_GUARD=$(guard_of "$PROGRAM_PID")
        [ -n "$NEW_GUARD" ] && [ "$NEW_GUARD" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# start_fullscreen: answers Yes and waits for the fullscreen window, whose id is in WND.
start_fullscreen() {
    answer_box "$(wait_box 'Start FullScreen?')" Return
    WND=$(wait_window)
    [ "$(current_mode)" = 640x480 ] || fail "the program did not switch the display: $(current_mode)"
}

# start_guarded CASE: from the desktop's own mode, starts the program in fullscreen (its window in
# WND) and finds its display guard (in GUARD).
start_guarded() {
    mode_back || fail "the desktop's mode is not in force before the $1 case: $(current_mode)"
    start_program
    start_fullscreen
    GUARD=$(guard_of "$PROGRAM_PID")
    [ -n "$GUARD" ] || fail "no display guard beside the fullscreen program"
}

# case SIGNAL TARGET WHEN: TARGET "group" or "program"; WHEN "at-exit" (the mode is back by the
# time the program has ended) or "after" (the guard puts it back shortly after).
run_case() {
    local signal=$1 target=$2 when=$3 guard status
    start_guarded "$signal"
    guard=$GUARD
    if [ "$target" = group ]; then kill "-$signal" -- "-$PROGRAM_PID"; else kill "-$signal" "$PROGRAM_PID"; fi
    wait_exit
    status=$PROGRAM_STATUS
    log "$signal to the $target: status $status, display $(current_mode)"
    case $signal in
    SEGV) # under AddressSanitizer the crash is its report, which ends with status 1
        [ "$status" -eq 139 ] || [ "$status" -eq 1 ] || fail "the crash ended the program with status $status" ;;
    *) [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "$signal ended the program with status $status" ;;
    esac
    if [ "$when" = at-exit ]; then
        mode_back || fail "$signal: the program ended with the display left in $(current_mode)"
    else
        mode_back 5 || fail "$signal: the display stayed in $(current_mode) after the program was gone"
    fi
    gone "$guard" || fail "$signal: the display guard $guard outlived the program"
    PROGRAM_PID= PROGRAM_STATUS=
}

# A guard that is gone (killed on its own) costs the program nothing: F1 still puts the mode
# back and opens a window, and Esc ends the program with status 0.
guard_gone_case() {
    local guard wnd
    start_guarded guard-gone
    guard=$GUARD wnd=$WND
    kill -KILL "$guard"
    gone "$guard" || fail "the guard did not end"
    wait_textured "$WORK/loaded.png" "$wnd"  # keys count from the first frame after loading on
    # The program starts the next guard between frames; a key pressed meanwhile waits for it.
    new_guard "$guard" || fail "no new guard within 5 s of the first one's end"
    press "$wnd" F1
    sleep 1
    program_running || fail "the program ended when it put the mode back without its guard: status $PROGRAM_STATUS"
    wnd=$(wait_window 30 "$wnd")
    mode_back 5 || fail "F1 did not put the desktop's mode back: $(current_mode)"
    press "$wnd" Escape
    wait_exit
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
    log "guard gone: F1 and Esc as ever"
    PROGRAM_PID= PROGRAM_STATUS=
}


# ended_by SIGNAL WHAT WHEN: the program has ended with the signal's status and the desktop's
# mode is back (WHEN as in run_case).
ended_by() {
    local signal=$1 what=$2 when=$3
    wait_exit
    [ "$PROGRAM_STATUS" -eq $((128 + $(kill -l "$signal"))) ] ||
        fail "$what: $signal ended the program with status $PROGRAM_STATUS"
    if [ "$when" = at-exit ]; then
        mode_back || fail "$what: the program ended with the display left in $(current_mode)"
    else
        mode_back 5 || fail "$what: the display stayed in $(current_mode) after the program was gone"
    fi
    log "$what: $signal gives status $PROGRAM_STATUS, display $(current_mode)"
    PROGRAM_PID= PROGRAM_STATUS=
}

# The guard killed on its own: the program starts another at its next frame, so that a later
# TERM, INT or KILL still has the mode put back.
replaced_guard_case() {
    local signal=$1 target=$2 when=$3 guard again
    start_guarded "replaced-guard $signal"
    guard=$GUARD
    kill -KILL "$guard"
    new_guard "$guard" || fail "no new guard within 5 s of the first one's end"
    again=$NEW_GUARD
    if [ "$target" = group ]; then kill "-$signal" -- "-$PROGRAM_PID"; else kill "-$signal" "$PROGRAM_PID"; fi
    ended_by "$signal" "guard $guard killed, $again in its place" "$when"
    gone "$again" || fail "the new guard $again outlived the program"
}

# The guard killed while the program cannot run (stopped), and the signal there before the
# program runs again: the handler finds no guard and has one of its own put the mode back.
no_guard_at_signal_case() {
    local signal=$1 guard
    start_guarded "no-guard $signal"
    guard=$GUARD
    kill -STOP "$PROGRAM_PID"
    kill -KILL "$guard"
    gone "$guard" || fail "the guard did not end"
    kill "-$signal" "$PROGRAM_PID"
    kill -CONT "$PROGRAM_PID"
    # The handler's own guard has put the mode back by the time the program ends, unless the
    # program's thread ran first and started a guard, which puts it back just after the end.
    ended_by "$signal" "no guard when $signal came" after
}

# Started with hang-ups ignored (nohup), the program keeps them ignored: a hang-up of its
# terminal's group leaves it running in fullscreen; TERM still ends it with the mode back.
nohup_case() {
    mode_back || fail "the desktop's mode is not in force before the nohup case"
    (cd "$RUN_DIR" && exec setsid nohup "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.err") &
    PROGRAM_PID=$!
    start_fullscreen
    kill -HUP -- "-$PROGRAM_PID"
    sleep 1
    program_running || fail "under nohup a hang-up ended the program: status $PROGRAM_STATUS"
    [ "$(current_mode)" = 640x480 ] || fail "under nohup a hang-up put the mode back: $(current_mode)"
    wait_window 2 >/dev/null
    log "nohup: a hang-up leaves the program running in fullscreen"
    kill -TERM -- "-$PROGRAM_PID"
    ended_by TERM "nohup" at-exit
}

run_case TERM group at-exit
run_case INT group at-exit
run_case HUP group at-exit
run_case KILL group after
run_case SEGV program after
run_case ABRT program after
guard_gone_case
replaced_guard_case TERM group at-exit
replaced_guard_case INT program at-exit
replaced_guard_case KILL group after
no_guard_at_signal_case TERM
no_guard_at_signal_case INT
nohup_case
log "ok"
