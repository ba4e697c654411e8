#!/usr/bin/env bash
# Builds the program and runs it in build/run, beside its kafe/ and models/ folders.
#
# With a display you get the program itself. Without one (a server, CI) this starts its own
# X server (Xvfb, with a real 640 x 480 mode) and window manager (openbox), answers the
# start-up question with No (a window), walks a short tour with real key presses, saves
# screenshots into tour/ at the repository root and ends the program with Esc.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    cd build/run
    exec ./keldorin
fi

tour=$root/tour
rm -rf "$tour"
mkdir -p "$tour"
source "$root/tests/shell/e2e_lib.sh" "$root/build/run/keldorin" "$root/build/run"

start_x 1024x768x24 wm mode640
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape   # No: a 640 x 480 window
wnd=$(wait_window)
log "loading the room and capturing its height fields"
wait_textured "$tour/01-start.png" "$wnd" 120
wait_steady "$tour/01-start.png" "$wnd"

step=1
# snap NAME: a screenshot of the window's client area into the tour folder.
snap() {
    step=$((step + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$tour" "$step" "$1")
    sleep 0.4
    shot "$file" "$wnd"
    log "saved $(basename "$file")"
}

hold "$wnd" Up 2.0;    snap forward
hold "$wnd" Left 1.2;  snap turn-left
hold "$wnd" Up 2.5;    snap forward-again
hold "$wnd" Right 2.4; snap turn-right
hold "$wnd" Up 2.0;    snap forward-more
hold "$wnd" Down 1.5;  snap back-up
press "$wnd" F1
sleep 1.5
wnd=$(wait_window)
step=$((step + 1))
shot "$(printf '%s/%02d-fullscreen.png' "$tour" "$step")"
log "saved the fullscreen screen ($(current_mode))"
press "$wnd" F1
sleep 1.5
wnd=$(wait_window)
hold "$wnd" Left 1.0;  snap windowed-again

press "$wnd" Escape
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "the program ended with status $PROGRAM_STATUS"
log "the tour's screenshots are in $tour"
