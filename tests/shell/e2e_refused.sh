#!/usr/bin/env bash
# Answering Yes on a display without a 640 x 480 mode: one "Error" box, then a window whose
# outer size is 640 x 480 (its client area smaller) in the unchanged desktop mode. The next F1
# re-opens a normal window with a 640 x 480 client area and no box. Closing the window through
# the window manager ends the program with status 0.
source "$(dirname "$0")/e2e_lib.sh"

start_x 1024x768x24 wm
start_program
answer_box "$(wait_box 'Start FullScreen?')" Return
answer_box "$(wait_box Error)" Return
sleep 0.5
box_exists Error && fail "a second error box appeared"
wnd=$(wait_window)
[ "$(current_mode)" = 1024x768 ] || fail "the display mode changed to $(current_mode)"
read -r x y w h < <(client_geometry "$wnd")
read -r left right top bottom < <(frame_extents "$wnd")
log "client ${w}x${h} at ($x, $y), frame $left $right $top $bottom"
[ "$w" -lt 640 ] && [ "$h" -lt 480 ] || fail "the client area should be smaller than 640x480, is ${w}x${h}"
[ "$w" -ge 600 ] && [ "$h" -ge 420 ] || fail "the client area is far too small: ${w}x${h}"
[ $((x - left)) -eq 0 ] && [ $((y - top)) -eq 0 ] || fail "window is not at the top-left corner"
wait_textured "$WORK/refused.png" "$wnd"

# The window runs windowed while fullscreen is still wanted: F1 flips that to windowed.
press "$wnd" F1
sleep 1.5
box_exists Error && fail "F1 tried fullscreen again instead of opening a normal window"
wnd=$(wait_window 30 "$wnd")
read -r x y w h < <(client_geometry "$wnd")
[ "$w $h" = "640 480" ] || fail "after F1 the client area is ${w}x${h}, not 640x480"
wait_textured "$WORK/afterF1.png" "$wnd" 10

# The window manager's close request (as the close button) ends the program.
wmctrl -i -c "$wnd"
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "closing the window ended the program with status $PROGRAM_STATUS"
log "ok"
