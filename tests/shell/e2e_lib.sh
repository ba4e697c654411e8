# e2e_lib: what the end-to-end tests share. Sourced by tests/shell/e2e_*.sh.
#
# Each test gets its own X server (Xvfb picks a free display number itself), optionally the
# openbox window manager and a real 640 x 480 display mode, starts the real program in its own
# process group, drives it with real key presses (xdotool) and judges screenshots
# (ImageMagick). Everything it started is ended when the test ends, whatever happens.
#
# Usage of a test script: e2e_<name>.sh <program> <run folder with kafe/ and models/>

set -euo pipefail

PROGRAM=$(realpath "$1")
RUN_DIR=$(realpath "$2")
TITLE='KELDORIN v1.2 by Tolvaric'
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
WORK=$(make_temp_dir e2e)
XVFB_PID=
WM_PID=
PROGRAM_PID=
PROGRAM_STATUS=

cleanup() {
    local pid
    if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
        kill -KILL -- "-$PROGRAM_PID" 2>/dev/null || true
    fi
    # A box is a forked child of the program in the same process group; end any left.
    if [ -n "$PROGRAM_PID" ]; then kill -KILL -- "-$PROGRAM_PID" 2>/dev/null || true; fi
    for pid in $WM_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
    for pid in $WM_PID $XVFB_PID; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${KEEP_E2E_WORK:-}" ]; then echo "work folder kept: $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
[ -f "$RUN_DIR/kafe/model.nft" ] && [ -f "$RUN_DIR/models/characteranimation.nft" ] ||
    { echo "FAIL: no room and character in $RUN_DIR (build the kd_assets target)" >&2; exit 1; }

log() { echo "[$(date +%T)] $*" >&2; }

# fail may run inside a command substitution (answer_box "$(wait_box ...)"), whose exit ends
# only that subshell: it then ends the test script itself too, through this trap.
trap 'exit 1' TERM
fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then import -window root "$WORK/failure.png" 2>/dev/null || true; fi
    if [ -n "$PROGRAM_PID" ]; then ps -o pid,stat,etime,args -g "$PROGRAM_PID" >&2 || true; fi
    if [ -f "$WORK/program.err" ]; then
        echo "--- program's standard error:" >&2
        cat "$WORK/program.err" >&2
    fi
    [ "$BASHPID" = "$$" ] || kill -TERM "$$" 2>/dev/null
    exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/../support/xserver.sh"
source "$(dirname "${BASH_SOURCE[0]}")/e2e_x.sh"

# start_x WIDTHxHEIGHTxDEPTH [wm] [mode640]
start_x() {
    local geometry=$1
    shift
    # shellcheck disable=SC2086  # XVFB_EXTRA: more server options, word by word
    start_xvfb "$geometry" "$WORK" ${XVFB_EXTRA:-} || fail "Xvfb did not start"
    local i
    log "X server on $DISPLAY, $geometry"
    local option
    for option in "$@"; do
        case $option in
        wm)
            openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
            WM_PID=$!
            for i in $(seq 100); do
                wmctrl -m >/dev/null 2>&1 && break
                sleep 0.1
            done
            wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"
            ;;
        mode640)
            xrandr --newmode 640x480 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
            xrandr --addmode screen 640x480
            ;;
        esac
    done
}

# The display's current mode, e.g. "1024x768".
current_mode() { xrandr | sed -n 's/^Screen 0:.* current \([0-9]*\) x \([0-9]*\),.*/\1x\2/p'; }

# start_program [folder]: the program in its own process group, in the given folder, else in
# E2E_START_DIR when that is set (an installed launcher finds its data itself), else in the
# run folder.
start_program() {
    local dir=${1:-${E2E_START_DIR:-$RUN_DIR}}
    (cd "$dir" && exec setsid "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.err") &
    PROGRAM_PID=$!
    log "program started, pid $PROGRAM_PID, in $dir"
}

# wait_box CAPTION [seconds]: prints the window id of the message box with that caption.
wait_box() {
    local caption=$1 limit=${2:-30} i id
    for i in $(seq $((limit * 10))); do
        id=$(xwininfo -name "$caption" 2>/dev/null |
            awk '/Window id:/ {id=$4} /Map State: IsViewable/ {print id}') || true
        if [ -n "$id" ]; then
            sleep 0.5  # let the box draw and take keys
            echo "$id"
            return 0
        fi
        program_running || fail "the program ended before the \"$caption\" box: status $PROGRAM_STATUS"
        sleep 0.1
    done
    fail "no \"$caption\" box within $limit s"
}

box_exists() { xwininfo -name "$1" >/dev/null 2>&1; }

# answer_box ID KEY: a real key press into the box.
answer_box() { xdotool key --window "$1" "$2"; }

# wait_window [seconds [OLD]]: prints the id of the program's visible main window; with OLD,
# of one other than OLD (the window F1 opens in place of the old one, which a busy machine may
# still show a while after the press).
wait_window() {
    local limit=${1:-30} old=${2:-} id i
    # Polled: a search dies of an X error when a window (a box) goes away meanwhile.
    for i in $(seq $((limit * 10))); do
        id=$(window_named "$TITLE")
        if [ -n "$id" ] && [ "$id" != "$old" ]; then
            echo "$id"
            return 0
        fi
        program_running || fail "the program ended before its window showed: status $PROGRAM_STATUS"
        sleep 0.1
    done
    fail "no visible main window within $limit s"
}

# The main window's client geometry: "X Y WIDTH HEIGHT" (absolute position of the client area).
client_geometry() { window_geometry "$1"; }

# The window manager's frame around a client: "LEFT RIGHT TOP BOTTOM" (0 0 0 0 without one).
frame_extents() {
    local e
    e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
    echo "${e:-0 0 0 0}"
}

program_running() {
    if [ -z "$PROGRAM_STATUS" ] && ! kill -0 "$PROGRAM_PID" 2>/dev/null; then
        wait "$PROGRAM_PID" 2>/dev/null && PROGRAM_STATUS=0 || PROGRAM_STATUS=$?
    fi
    [ -z "$PROGRAM_STATUS" ]
}

# gone PID [seconds]: true once the process has ended (a zombie nobody reaps counts as ended).
gone() {
    local pid=$1 limit=${2:-5} i state
    for i in $(seq $((limit * 10))); do
        state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) || return 0
        [ -z "$state" ] || [ "$state" = Z ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_exit [seconds]: waits for the program to end; its status is in PROGRAM_STATUS.
wait_exit() {
    local limit=${1:-20} i
    for i in $(seq $((limit * 10))); do
        program_running || return 0
        sleep 0.1
    done
    fail "the program did not end within $limit s"
}

# press WINDOW KEY...: real key presses into the focused main window, each held as long as a
# person holds a key. The program reads its keys once a frame, so a press released before the
# next frame (a busy machine, or the program busy between frames) is never seen; xdotool's own
# taps last 40 ms.
press() {
    local wnd=$1 key
    shift
    xdotool windowactivate --sync "$wnd" 2>/dev/null || true
    for key in "$@"; do
        hold_key "$key" 0.25
        sleep 0.1
    done
}

# hold WINDOW KEY SECONDS: the key held down (the X server repeats it) and released.
hold() {
    xdotool windowactivate --sync "$1" 2>/dev/null || true
    hold_key "$2" "$3"
}

# shot FILE [WINDOW]: a screenshot of the whole screen, or of a window's client area.
shot() {
    if [ -n "${2:-}" ]; then
        local x y w h
        read -r x y w h < <(client_geometry "$2")
        screen_area "$1" "$x" "$y" "$w" "$h"
    else
        import -window root "$1"
    fi
}

# change_by_holding WINDOW KEY SECONDS BEFORE AFTER: holds the key, lets a frame show the
# result, takes the screenshot AFTER and prints how many pixels differ from the earlier
# screenshot BEFORE.
change_by_holding() {
    hold "$1" "$2" "$3" >&2
    sleep 0.3
    shot "$5" "$1" >&2
    differing "$4" "$5"
}

# key_against_standing WINDOW KEY SECONDS AFTER: once the chase camera has settled (the
# settled screenshot stays in $WORK/settled.png), prints "STANDING KEY": the pixels that half a
# second of standing still changes, then those that holding KEY changes, leaving AFTER.
key_against_standing() {
    wait_steady "$WORK/settled.png" "$1" >&2
    sleep 0.5
    shot "$WORK/still.png" "$1" >&2
    local standing
    standing=$(differing "$WORK/settled.png" "$WORK/still.png")
    echo "$standing $(change_by_holding "$1" "$2" "$3" "$WORK/still.png" "$4")"
}

# moved_view STANDING KEY LEAST: whether the key changed more than LEAST pixels and more than
# three times what standing still changed (the walk cycle alone).
moved_view() { awk -v a="$1" -v b="$2" -v m="$3" 'BEGIN {exit !(b > m && b > 3 * a)}'; }

# Distinct colours in a picture.
colours() { convert "$1" -format '%k' info:; }

# Pixels that differ between two pictures of one size (beyond a small fuzz). Pictures that
# cannot be compared (sizes differ) fail the test rather than count as equal.
differing() {
    local out
    out=$({ compare -fuzz 2% -metric AE "$1" "$2" null: 2>&1 || true; } | head -n1)
    [[ $out =~ ^[0-9] ]] || fail "cannot compare $1 with $2: $out"
    echo "${out%%[^0-9.e+]*}"
}

# Fraction of the picture's pixels of the program's clear colour (0.3 grey = 77,77,77).
clear_fraction() {
    convert "$1" -fuzz 1% -fill white -opaque 'rgb(77,77,77)' -fill black +opaque white \
        -format '%[fx:mean]' info:
}

# Fraction of the picture's pixels that are clearly coloured (HSL saturation above 20 %): the
# room's faces without their textures are white under white light, so only greys.
colourful_fraction() {
    convert "$1" -colorspace HSL -channel G -separate +channel -threshold 20% -format '%[fx:mean]' info:
}

# wait_picture FILE WINDOW SECONDS COLOURS COLOURFUL WHAT: waits until a screenshot of the window
# has at least COLOURS distinct colours and at least the fraction COLOURFUL of clearly coloured
# pixels, leaving the last screenshot in FILE; WHAT names the picture in the failure.
wait_picture() {
    local file=$1 wnd=$2 limit=$3 least=$4 colourful=$5 what=$6 i n c
    for i in $(seq $((limit * 2))); do
        program_running || fail "the program ended while loading: status $PROGRAM_STATUS"
        shot "$file" "$wnd" 2>/dev/null || true
        if [ -s "$file" ]; then
            n=$(colours "$file")
            c=$(colourful_fraction "$file")
            if [ "$n" -ge "$least" ] && awk -v c="$c" -v m="$colourful" 'BEGIN {exit !(c >= m)}'; then return 0; fi
        fi
        sleep 0.5
    done
    fail "the window never showed $what (colours: ${n:-none}, coloured fraction: ${c:-none})"
}

# wait_textured FILE WINDOW [seconds]: waits until the window shows the textured room (loading
# and the height-field capture come first), leaving the last screenshot in FILE.
wait_textured() { wait_picture "$1" "$2" "${3:-60}" 500 0.1 "a textured picture"; }

# wait_drawn FILE WINDOW [seconds]: waits until the window shows a frame of the program's (more
# than a few colours: an untextured room too), leaving the screenshot in FILE.
wait_drawn() { wait_picture "$1" "$2" "${3:-60}" 16 0 "a drawn frame"; }

# CPU time (clock ticks) the program's process has used so far.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$PROGRAM_PID/stat"; }

# wait_steady FILE WINDOW [seconds]: waits until the chase camera has settled, so that two
# screenshots half a second apart differ in under 5 % of the pixels (only the character's
# walk cycle moves); the last screenshot stays in FILE.
wait_steady() {
    local file=$1 wnd=$2 limit=${3:-20} i d
    shot "$file" "$wnd"
    for i in $(seq $((limit * 2))); do
        sleep 0.5
        shot "$WORK/steady.png" "$wnd"
        d=$(differing "$file" "$WORK/steady.png")
        mv "$WORK/steady.png" "$file"
        if awk -v d="$d" 'BEGIN {exit !(d < 0.05 * 640 * 480)}'; then return 0; fi
    done
    fail "the picture never settled (last change: $d pixels)"
}
