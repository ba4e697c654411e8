#!/usr/bin/env bash
# Answering No gives a normal window at the top-left corner with a 640 x 480 client area; the
# room appears textured; walking changes the picture; Esc ends the program with status 0.
source "$(dirname "$0")/e2e_lib.sh"

start_x 1024x768x24 wm
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape   # Escape answers No
wnd=$(wait_window)

# The layer logs what the program asked for and what it got: a double-buffered context, or
# the picture would tear and the swap would show half-drawn frames.
context=$(grep -m1 '^OpenGL context:' "$WORK/program.err" || true)
log "$context"
[[ $context == *"; got "*" stencil bits, double-buffered; "* ]] ||
    fail "the context is not the double-buffered one the program asked for: ${context:-no context log}"

read -r x y w h < <(client_geometry "$wnd")
read -r left right top bottom < <(frame_extents "$wnd")
log "client ${w}x${h} at ($x, $y), frame $left $right $top $bottom"
[ "$w" -eq 640 ] && [ "$h" -eq 480 ] || fail "client area is ${w}x${h}, not 640x480"
[ $((x - left)) -eq 0 ] && [ $((y - top)) -eq 0 ] || fail "window is not at the top-left corner: frame at ($((x - left)), $((y - top)))"
[ "$top" -gt 0 ] || fail "the window has no caption frame"
[ "$(current_mode)" = 1024x768 ] || fail "the display mode changed to $(current_mode)"

wait_textured "$WORK/start.png" "$wnd"
n=$(colours "$WORK/start.png")
grey=$(clear_fraction "$WORK/start.png")
log "start picture: $n colours, clear-colour fraction $grey"
awk -v g="$grey" 'BEGIN {exit !(g < 0.8)}' || fail "the picture is mostly the clear colour ($grey)"

# Standing still, only the character's walk cycle moves; walking moves the whole view.
read -r idle walked < <(key_against_standing "$wnd" Up 1.5 "$WORK/walked.png")
log "pixels changed standing: $idle, after walking: $walked"
moved_view "$idle" "$walked" 20000 ||
    fail "walking did not change the picture enough ($walked pixels against $idle standing)"
turned=$(change_by_holding "$wnd" Left 1.0 "$WORK/walked.png" "$WORK/turned.png")
log "pixels changed by turning: $turned"
awk -v b="$turned" 'BEGIN {exit !(b > 20000)}' || fail "turning did not change the picture ($turned pixels)"
[ "$(colours "$WORK/turned.png")" -ge 500 ] || fail "the picture lost its textures after walking"

press "$wnd" Escape
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
box_exists Error && fail "an error box appeared"
log "ok"
