#!/usr/bin/env bash
# Without one of the room's textures the program shows the "BMP Unit" box, then the "Loading
# Textures" box, and ends with status 1 when that is closed.
source "$(dirname "$0")/e2e_lib.sh"

cp -r "$RUN_DIR/kafe" "$RUN_DIR/models" "$WORK/"
texture=$(find "$WORK/kafe" -maxdepth 1 -iname '*.bmp' | sort | head -n1)
[ -n "$texture" ] || fail "the room has no texture to take away"
rm "$texture"
log "removed $(basename "$texture")"
start_x 1024x768x24 wm
start_program "$WORK"
answer_box "$(wait_box 'Start FullScreen?')" Escape
answer_box "$(wait_box 'BMP Unit' 60)" Return
box=$(wait_box 'Loading Textures')
box_exists 'BMP Unit' && fail "the first box is still open"
answer_box "$box" Return
wait_exit
[ "$PROGRAM_STATUS" -eq 1 ] || fail "the program ended with status $PROGRAM_STATUS, not 1"
log "ok"
