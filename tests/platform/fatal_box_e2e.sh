#!/usr/bin/env bash
# A box that ends the program is seen on the desktop's own mode: started fullscreen (Yes) on a
# 1024 x 768 desktop that offers 640 x 480, the program meets a missing texture (two boxes), a
# missing character file (the fatal report) and an X server without OpenGL (the window cannot
# be opened once the mode is switched). While each box is up the display is back in 1024 x 768,
# no window of the program is shown over it, and the box takes the key that closes it; the
# program then ends with status 1 (a failed opening ends as the shell's own rules say) and
# leaves the desktop's mode.
# Usage: fatal_box_e2e.sh <program> <run folder>
source "$(dirname "$0")/../shell/e2e_lib.sh"

# seen_alone CAPTION: the box with that caption is up, the display in the desktop's mode and no
# window of the program shown; prints the box's id.
seen_alone() {
    local caption=$1 box shown
    box=$(wait_box "$caption" 60)
    [ "$(current_mode)" = 1024x768 ] || fail "the \"$caption\" box is up on the display in $(current_mode)"
    shown=$(xdotool search --onlyvisible --name "^${TITLE}\$" 2>/dev/null || true)
    [ -z "$shown" ] || fail "the program's window stays shown over the \"$caption\" box"
    shot "$WORK/box-${caption// /_}.png"
    log "\"$caption\": display $(current_mode), no window of the program shown"
    echo "$box"
}

# ends CASE STATUS...: the program has ended with one of the statuses and the desktop's mode.
ends() {
    local what=$1 s
    shift
    wait_exit
    for s in "$@"; do
        if [ "$PROGRAM_STATUS" -eq "$s" ]; then
            [ "$(current_mode)" = 1024x768 ] || fail "$what: the display was left in $(current_mode)"
            log "$what: status $PROGRAM_STATUS, display $(current_mode)"
            PROGRAM_PID= PROGRAM_STATUS=
            return 0
        fi
    done
    fail "$what: the program ended with status $PROGRAM_STATUS"
}

# The switch succeeds on this display: had it failed, its own "Error" box would wait for an
# answer and the box that the case waits for would never come.
start_fullscreen() {
    start_program "$1"
    answer_box "$(wait_box 'Start FullScreen?')" Return
}

start_x 1024x768x24 wm mode640

# A texture of the room missing: the reader's box, then the loader's.
mkdir "$WORK/no-texture"
cp -r "$RUN_DIR/kafe" "$RUN_DIR/models" "$WORK/no-texture/"
texture=$(find "$WORK/no-texture/kafe" -maxdepth 1 -iname '*.bmp' | sort | head -n1)
rm "$texture"
start_fullscreen "$WORK/no-texture"
# (Each box id is taken by an assignment of its own, so that a failed check ends the test.)
box=$(seen_alone 'BMP Unit')
answer_box "$box" Return
box=$(seen_alone 'Loading Textures')
answer_box "$box" Return
ends "missing texture" 1

# The character's file missing: the fatal report, after the room was loaded and captured.
mkdir "$WORK/no-character"
cp -r "$RUN_DIR/kafe" "$RUN_DIR/models" "$WORK/no-character/"
rm "$WORK/no-character/models/characteranimation.nft"
start_fullscreen "$WORK/no-character"
box=$(seen_alone 'Application Error')
answer_box "$box" Return
ends "missing character" 1
stop_xvfb

# No OpenGL on the X server: the mode is switched, then the window's context cannot be made.
XVFB_EXTRA="-extension GLX"
start_x 1024x768x24 wm mode640
start_program
answer_box "$(wait_box 'Start FullScreen?')" Return
box=$(seen_alone Error)
answer_box "$box" Return
# The shell's rules for this box give 0; ending with 1 after it is a change of its own.
ends "no OpenGL" 0 1
log "ok"
