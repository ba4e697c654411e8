#!/usr/bin/env bash
# While the window is minimized no frames run (the program sleeps: it uses next to no CPU time
# although frames otherwise run as fast as they can); restoring it resumes the frames and the
# picture moves again. Alt+F4 ends the program with status 0.
source "$(dirname "$0")/e2e_lib.sh"

start_x 1024x768x24 wm
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape
wnd=$(wait_window)
wait_textured "$WORK/start.png" "$wnd"

a=$(cpu_ticks); sleep 2; b=$(cpu_ticks)
running=$((b - a))
xdotool windowminimize --sync "$wnd"
sleep 0.5
c=$(cpu_ticks); sleep 2; d=$(cpu_ticks)
minimized=$((d - c))
log "CPU ticks in 2 s: visible $running, minimized $minimized"
[ "$running" -ge 50 ] || fail "frames do not seem to run while visible ($running ticks)"
[ "$minimized" -le $((running / 20)) ] || fail "frames go on while minimized ($minimized ticks against $running)"

xdotool windowactivate --sync "$wnd"
sleep 0.5
e=$(cpu_ticks); sleep 2; f=$(cpu_ticks)
restored=$((f - e))
log "CPU ticks in 2 s after restoring: $restored"
[ "$restored" -ge $((running / 3)) ] || fail "frames did not resume after restoring ($restored ticks)"
# The camera is settled first, so that only the key can move the whole view.
read -r idle moved < <(key_against_standing "$wnd" Right 1.0 "$WORK/turned.png")
log "pixels changed after restoring: standing $idle, turning $moved"
moved_view "$idle" "$moved" 20000 ||
    fail "turning does not move the picture after restoring ($moved pixels against $idle standing)"

xdotool windowactivate --sync "$wnd" key alt+F4
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "Alt+F4 ended the program with status $PROGRAM_STATUS"
log "ok"
