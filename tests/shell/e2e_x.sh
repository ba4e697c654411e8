# e2e_x: what the end-to-end scripts do alike on their X server, whichever program they drive:
# finding a window by its name, reading where it lies, real key presses and screenshots of a
# part of the screen. Sourced by e2e_lib.sh (the Linux program) and wine_smoke.sh (the Windows
# program under Wine), which build their waits, presses and screenshots on these.

# window_named NAME: the id of a visible window of exactly that name ('?' taken as itself),
# or nothing. Never fails: a search dies of an X error when a window goes away meanwhile.
window_named() { xdotool search --onlyvisible --name "^${1//\?/\\?}\$" 2>/dev/null | head -n 1 || true; }

# window_geometry ID: "X Y WIDTH HEIGHT", the window's absolute place on the screen and its size.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
        /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}

# hold_key KEY SECONDS: a real key held down that long and released, into the window that has
# the focus (the X server repeats it once the hold passes its repeat delay).
hold_key() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# screen_area FILE X Y WIDTH HEIGHT: a screenshot of that part of the screen.
screen_area() { import -window root -crop "${4}x${5}+${2}+${3}" +repage "$1"; }
