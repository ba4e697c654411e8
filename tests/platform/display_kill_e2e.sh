#!/usr/bin/env bash
# The display mode comes back whatever ends the program. The real program is put into its
# 640 x 480 fullscreen mode on a 1024 x 768 desktop and ended in each way a user meets: TERM,
# INT and HUP to its process group (as a terminal sends them) put the mode back before the
# program ends with the status the signal gives; KILL of the whole group and a crash (SEGV,
# abort) leave it to the guard process, which puts the mode back once the program is gone and
# then ends too. Each next start finds the desktop's own mode again. A guard killed on its own
# does not take the program with it.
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

# case SIGNAL TARGET WHEN: TARGET "group" or "program"; WHEN "at-exit" (the mode is back by the
# time the program has ended) or "after" (the guard puts it back shortly after).
run_case() {
    local signal=$1 target=$2 when=$3 guard status
    mode_back || fail "the desktop's mode is not in force before the $signal case: $(current_mode)"
    start_program
    answer_box "$(wait_box 'Start FullScreen?')" Return
    wait_window >/dev/null
    [ "$(current_mode)" = 640x480 ] || fail "the program did not switch the display: $(current_mode)"
    guard=$(ps -o pid=,comm= --ppid "$PROGRAM_PID" | awk '$2 ~ /^keldorin-displa/ {print $1}')
    [ -n "$guard" ] || fail "no display guard beside the fullscreen program"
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
    start_program
    answer_box "$(wait_box 'Start FullScreen?')" Return
    wnd=$(wait_window)
    guard=$(ps -o pid=,comm= --ppid "$PROGRAM_PID" | awk '$2 ~ /^keldorin-displa/ {print $1}')
    [ -n "$guard" ] || fail "no display guard beside the fullscreen program"
    kill -KILL "$guard"
    gone "$guard" || fail "the guard did not end"
    wait_textured "$WORK/loaded.png" "$wnd"  # keys count from the first frame after loading on
    press "$wnd" F1
    sleep 1
    program_running || fail "the program ended when it put the mode back without its guard: status $PROGRAM_STATUS"
    wnd=$(wait_window)
    mode_back 5 || fail "F1 did not put the desktop's mode back: $(current_mode)"
    press "$wnd" Escape
    wait_exit
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
    log "guard gone: F1 and Esc as ever"
    PROGRAM_PID= PROGRAM_STATUS=
}

run_case TERM group at-exit
run_case INT group at-exit
run_case HUP group at-exit
run_case KILL group after
run_case SEGV program after
run_case ABRT program after
guard_gone_case
log "ok"
