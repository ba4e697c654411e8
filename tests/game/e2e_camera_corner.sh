#!/usr/bin/env bash
# Walking backwards into a wall and on into a corner of the café, with real key presses: the
# chase camera, shoved toward the wall by its separation from the player, stays in the room,
# so no picture on the way is largely the clear colour (a view from outside the room shows
# the clear colour where the room's walls face away from it).
source "$(dirname "$0")/../shell/e2e_lib.sh"

# judge NAME: a screenshot of the window, whose clear-colour fraction must stay small.
judge() {
    local file="$WORK/$1.png" grey
    shot "$file" "$wnd"
    grey=$(clear_fraction "$file")
    log "$1: clear-colour fraction $grey"
    awk -v g="$grey" 'BEGIN {exit !(g < 0.05)}' || fail "$1: $grey of the picture is the clear colour"
}

start_x 1024x768x24 wm
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape   # Escape answers No
wnd=$(wait_window)
wait_textured "$WORK/start.png" "$wnd"
judge start

# From the start, heading along +x, backwards runs along the line y = 0 into the west wall,
# 86 units away (22 units a second); then on, pressing against it.
hold "$wnd" Down 6
judge west-wall
# A turn of some 45 degrees to the right (0.22 degrees a millisecond): backwards now slides
# north along the wall, up the stairs in that corner and into the gallery's corner.
hold "$wnd" Right 0.2
hold "$wnd" Down 9
judge corner
# Walking out again, the camera follows from inside the room.
hold "$wnd" Up 2
judge walked-out

press "$wnd" Escape
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
log "ok"
