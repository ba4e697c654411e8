#!/usr/bin/env bash
# Builds the program and runs it in build/run, beside its kafe/ and models/ folders.
#
# Usage: scripts/run.sh [--no-build] [ROOM_FOLDER [CHARACTER_FOLDER]]
# The folders are taken relative to the folder the script is started in. A room folder
# holds model.nft, a character folder characteranimation.nft, each with the BMP textures it names; the program then runs in a folder of its own whose kafe/ and
# models/ are those folders (the café or the runner stands in for the one not given).
# --no-build runs what is built already (in build/, or $KELDORIN_BUILD_DIR).
#
# With a display you get the program itself. Without one (a server, CI) this starts its own
# X server (Xvfb, with a real 640 x 480 mode) and window manager (openbox), answers the
# start-up question with No (a window), walks a short tour with real key presses, saves
# screenshots into tour/ at the repository root (or $KELDORIN_TOUR) and ends the program with Esc.
set -euo pipefail

usage="usage: scripts/run.sh [--no-build] [ROOM_FOLDER [CHARACTER_FOLDER]]   (folders relative to where you are)"
build=1
if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0; fi
if [ "${1:-}" = "--no-build" ]; then build=0; shift; fi
[ $# -le 2 ] || { echo "$usage" >&2; exit 2; }
# The folders are taken where the script was started, before it moves to the repository.
room=${1:+$(realpath -m -- "$1")}
character=${2:+$(realpath -m -- "$2")}
if [ -n "$room" ] && [ ! -f "$room/model.nft" ]; then
    echo "run.sh: ${1} holds no model.nft: a room folder holds model.nft and its textures" >&2; exit 2
fi
if [ -n "$character" ] && [ ! -f "$character/characteranimation.nft" ]; then
    echo "run.sh: ${2} holds no characteranimation.nft: a character folder holds it and its textures" >&2; exit 2
fi
cd "$(dirname "$0")/.."
root=$PWD

build_dir=${KELDORIN_BUILD_DIR:-$root/build}
if [ "$build" = 1 ]; then
    bash scripts/setup.sh
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build_dir" -j "$(nproc)"
fi
program=$build_dir/run/keldorin
[ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 1; }

# The program reads .\kafe\model.nft and .\models\characteranimation.nft from its current
# folder: with folders of one's own it runs in a folder that links them in under those names.
run_dir=$build_dir/run
if [ -n "$room$character" ]; then
    source tests/support/temp_dir.sh  # from the root, where the script has gone
    run_dir=$(make_temp_dir run)
    trap 'rm -rf "$run_dir"' EXIT
    ln -s "$(realpath "${room:-$build_dir/run/kafe}")" "$run_dir/kafe"
    ln -s "$(realpath "${character:-$build_dir/run/models}")" "$run_dir/models"
    echo "run.sh: the room from $(realpath "$run_dir/kafe"), the character from $(realpath "$run_dir/models")" >&2
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    cd "$run_dir"
    "$program"
    exit
fi

tour=${KELDORIN_TOUR:-$root/tour}
rm -rf "$tour"
mkdir -p "$tour"
source "$root/tests/shell/e2e_lib.sh" "$program" "$run_dir"
# e2e_lib ends what it started on exit; the linked run folder goes with it.
if [ "$run_dir" != "$build_dir/run" ]; then trap 'cleanup; rm -rf "$run_dir"' EXIT; fi

start_x 1024x768x24 wm mode640
start_program
answer_box "$(wait_box 'Start FullScreen?')" Escape   # No: a 640 x 480 window
wnd=$(wait_window)
log "loading the room and capturing its height fields"
# A room of one's own may be plain colours, so the first picture counts once it shows a few
# colours at all (the café's test of a textured picture would wait in vain).
wait_shown() {
    local file=$1 wnd=$2 limit=$3 i n
    for i in $(seq $((limit * 2))); do
        program_running || fail "the program ended while loading: status $PROGRAM_STATUS"
        shot "$file" "$wnd" 2>/dev/null || true
        if [ -s "$file" ]; then
            n=$(colours "$file")
            [ "$n" -ge 4 ] && return 0
        fi
        sleep 0.5
    done
    fail "the window never showed the room (colours: ${n:-none})"
}
wait_shown "$tour/01-start.png" "$wnd" 120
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
