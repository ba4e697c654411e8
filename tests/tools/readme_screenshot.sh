#!/usr/bin/env bash
# readme_screenshot.sh PROGRAM RUN_DIR OUT.png: the README's picture, taken from the real
# program on its own X server: answer No to the fullscreen question, let the chase camera
# settle, turn a little to the right, run toward the tables and let the camera catch up,
# then take the client area.
source "$(dirname "$0")/../shell/e2e_lib.sh"
OUT=$(realpath -m "$3")

start_x 1024x768x24 wm
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape
wnd=$(wait_window)
wait_textured "$WORK/start.png" "$wnd"
wait_steady "$WORK/settled.png" "$wnd"
hold "$wnd" Right 0.1
hold "$wnd" Up 1.0
sleep 2.5
shot "$OUT" "$wnd"
log "wrote $OUT"
press "$wnd" Escape
wait_exit
