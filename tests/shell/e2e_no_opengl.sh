#!/usr/bin/env bash
# On an X server without OpenGL (no GLX) the window cannot be opened: after the start-up
# question (Yes, on a display that offers 640 x 480) the program says "Error Creating OpenGL
# Window" captioned "Error", leaves the display in its own mode and ends with status 1, so
# that a script tells it from a run the user ended.
source "$(dirname "$0")/e2e_lib.sh"

XVFB_EXTRA="-extension GLX"
start_x 1024x768x24 wm mode640
start_program
answer_box "$(wait_box 'Start FullScreen?')" Return
answer_box "$(wait_box Error)" Return
wait_exit
[ "$PROGRAM_STATUS" -eq 1 ] || fail "the program ended with status $PROGRAM_STATUS, not 1"
[ "$(current_mode)" = 1024x768 ] || fail "the display was left in $(current_mode)"
log "ok"
