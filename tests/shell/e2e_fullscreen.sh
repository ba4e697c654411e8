#!/usr/bin/env bash
# Answering Yes on a display that offers 640 x 480 switches the display into that mode with a
# borderless window covering it; F1 goes back to a normal window in the desktop's mode and F1
# again into fullscreen; the picture stays textured across the switches; Esc ends the program
# with status 0 and the desktop's mode back. E2E_DEPTH=16 runs it on a 16-bit X server, where
# the mode is the 640 x 480, 16-bit one and the context has 5/6/5 colour bits.
source "$(dirname "$0")/e2e_lib.sh"

depth=${E2E_DEPTH:-24}
start_x "1024x768x$depth" wm mode640
start_program
answer_box "$(wait_box 'Start FullScreen?')" Return   # Return answers Yes, the default button

expect_fullscreen() {
    local wnd=$1 x y w h
    [ "$(current_mode)" = 640x480 ] || fail "the display is in $(current_mode), not 640x480"
    read -r x y w h < <(client_geometry "$wnd")
    [ "$x $y $w $h" = "0 0 640 480" ] || fail "the fullscreen window is ${w}x${h} at ($x, $y)"
    [ "$(frame_extents "$wnd")" = "0 0 0 0" ] || fail "the fullscreen window has a frame: $(frame_extents "$wnd")"
}

expect_windowed() {
    local wnd=$1 x y w h
    [ "$(current_mode)" = 1024x768 ] || fail "the desktop mode is not back: $(current_mode)"
    read -r x y w h < <(client_geometry "$wnd")
    [ "$w $h" = "640 480" ] || fail "the window's client area is ${w}x${h}"
    [ "$(frame_extents "$wnd" | cut -d' ' -f3)" -gt 0 ] || fail "the window has no caption"
}

wnd=$(wait_window)
expect_fullscreen "$wnd"
wait_textured "$WORK/full1.png" "$wnd"
hold "$wnd" Up 1.0   # walk a little, so the position can be seen to survive the switches
wait_steady "$WORK/full1.png" "$wnd"
log "fullscreen: $(colours "$WORK/full1.png") colours"

press "$wnd" F1
sleep 1
box_exists Error && fail "an error box appeared at the switch"
wnd=$(wait_window 30 "$wnd")
expect_windowed "$wnd"
wait_textured "$WORK/window.png" "$wnd" 10
wait_steady "$WORK/window.png" "$wnd"
log "windowed after F1: $(colours "$WORK/window.png") colours"
# The same view: the room, the character and the camera survived the new context.
d=$(differing "$WORK/full1.png" "$WORK/window.png")
log "pixels differing from the fullscreen picture: $d"
awk -v d="$d" 'BEGIN {exit !(d < 0.15 * 640 * 480)}' || fail "the view changed across the switch ($d pixels)"

press "$wnd" F1
sleep 1
wnd=$(wait_window 30 "$wnd")
expect_fullscreen "$wnd"
wait_textured "$WORK/full2.png" "$wnd" 10
log "fullscreen again: $(colours "$WORK/full2.png") colours"

press "$wnd" Escape
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
[ "$(current_mode)" = 1024x768 ] || fail "the desktop mode was not put back: $(current_mode)"
contexts=$(grep -c '^OpenGL context: asked for 16 colour bits, 16 depth bits' "$WORK/program.err" || true)
[ "$contexts" -eq 3 ] || fail "expected one context per window (3), the log shows $contexts"
if [ "$depth" = 16 ]; then
    grep -q 'got 5/6/5/0 colour' "$WORK/program.err" || fail "the 16-bit display gave no 5/6/5 context"
fi
log "ok"
