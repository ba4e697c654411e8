#!/usr/bin/env bash
# Without the character's model file the program shows the "Application Error" report (a file
# error: EInOutError) and ends with status 1 when it is closed.
source "$(dirname "$0")/e2e_lib.sh"

cp -r "$RUN_DIR/kafe" "$RUN_DIR/models" "$WORK/"
rm "$WORK/models/characteranimation.nft"
start_x 1024x768x24 wm
start_program "$WORK"
answer_box "$(wait_box 'Start FullScreen?')" Escape
answer_box "$(wait_box 'Application Error' 60)" Return
wait_exit
[ "$PROGRAM_STATUS" -eq 1 ] || fail "the program ended with status $PROGRAM_STATUS, not 1"
log "ok"
