#!/usr/bin/env bash
# The Windows installer under Wine, as a user meets it: a silent install puts the program,
# its folders and README.txt into Program Files\Keldorin with a Start Menu shortcut whose
# working folder is that folder; the shortcut, opened as Explorer opens it, shows the start-up
# question and then the textured café (a wrong working folder would end in a file error
# instead); the program's version information and icon are in the installed exe; a silent
# uninstall leaves no file behind.
# Usage: nsis_wine.sh INSTALLER.exe   (WINEPREFIX from ctest)
set -uo pipefail
installer=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xserver.sh"
export WINEARCH=win32 WINEDEBUG=-all
# No menu entries on the Linux side for the shortcuts the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir nsis)
drive=$WINEPREFIX/drive_c
app="$drive/Program Files/Keldorin"
say() { echo "nsis: $*"; }
fail() { say "FAIL: $*"; [ -z "${DISPLAY:-}" ] || import -window root "$work/failure.png" 2>/dev/null; exit 1; }
game_pid=
cleanup() {
    [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
    # Whatever happened, the prefix is left without the program for the next run: the
    # program is ended first, since a running exe cannot be deleted.
    wineserver -k 2>/dev/null || true
    if [ -f "$app/Uninstall.exe" ]; then
        wine "C:\\Program Files\\Keldorin\\Uninstall.exe" /S >/dev/null 2>&1
        wineserver -w 2>/dev/null || true
    fi
    stop_xvfb
    if [ -n "${KEEP_E2E_WORK:-}" ]; then echo "work folder kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
[ -d "$drive" ] || fail "no Wine prefix at $WINEPREFIX"
# What a run that was killed before its uninstall left goes first; it is no part of this one.
if [ -e "$app" ]; then
    say "removing what an earlier run left: Program Files\\Keldorin"
    rm -rf "$app" "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Keldorin"
fi
start_xvfb 1024x768x24 "$work" || fail "no X server"
wineserver -k 2>/dev/null || true

# Every file of the prefix's drive before the install, but Wine's own temporary files.
files() { (cd "$drive" && find . -type f -o -type l) | grep -viE '/(temp|inetcache)/' | sort; }
files >"$work/before.txt"

wine "$installer" /S >"$work/install.log" 2>&1 || fail "the silent install ended with status $?"
wineserver -w
for f in keldorin.exe README.txt Uninstall.exe kafe/model.nft models/characteranimation.nft; do
    [ -s "$app/$f" ] || fail "no $f in Program Files\\Keldorin after the install"
done
# README.txt, with the line ends Notepad shows: the question, the keys, the folders, your room.
for line in 'Would You Like To Run In Fullscreen Mode\?' 'Up / Down +run' 'F1 +switch' 'Esc +end' 'Your own room'; do
    grep -qE "$line.*"$'\r$' "$app/README.txt" || fail "README.txt lacks \"$line\" (with a Windows line end)"
done
grep -qF 'kafe\model.nft' "$app/README.txt" || fail "README.txt does not name the room's file"
lnk=$(find "$drive" -iname 'Keldorin.lnk' -path '*Start Menu*' | head -n1)
[ -n "$lnk" ] || fail "no Keldorin shortcut in the Start Menu"
say "installed; shortcut ${lnk#"$drive"/}"

# The shortcut's target and working folder, read from the link file itself.
IFS=$'\t' read -r target workdir < <(python3 "$here/lnk_fields.py" "$lnk") || fail "cannot read the shortcut"
say "shortcut: target $target, working folder $workdir"
[ "$target" = 'C:\Program Files\Keldorin\keldorin.exe' ] || fail "the shortcut starts $target"
[ "$workdir" = 'C:\Program Files\Keldorin' ] || fail "the shortcut's working folder is $workdir"

# The exe carries its version (from the project) and its icon.
python3 "$here/pe_resources.py" "$app/keldorin.exe" >"$work/resources.txt" || fail "cannot read the exe's resources"
cat "$work/resources.txt"
grep -qx "version $KELDORIN_VERSION" "$work/resources.txt" || fail "the exe's version is not $KELDORIN_VERSION"
grep -qx 'icon yes' "$work/resources.txt" || fail "the exe has no icon"
grep -qx 'manifest dpiAware supportedOS' "$work/resources.txt" || fail "the exe's manifest lacks DPI awareness or the supported systems"

# The shortcut opened the way Explorer opens it; the program starts in its working folder.
find_window() {
    local i id
    for i in $(seq $(($2 * 10))); do
        id=$(xdotool search --onlyvisible --name "^${1//\?/\\?}\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
(cd "$work" && wine start /wait /unix "$lnk" >/dev/null 2>&1; echo $? >"$work/game.rc") &
game_pid=$!
box=$(find_window "Start FullScreen?" 60) || fail "the shortcut showed no start-up question"
import -window root "$work/question.png"
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key n
wnd=$(find_window "KELDORIN v1.2 by Tolvaric" 60) || fail "no program window after the question"
ok=0
for i in $(seq 60); do
    xdotool search --onlyvisible --name '^Application Error$' >/dev/null 2>&1 &&
        fail "the program ended with a file error: the working folder is wrong"
    import -window root -crop 640x480+0+0 +repage "$work/scene.png" 2>/dev/null
    colours=$(convert "$work/scene.png" -format '%k' info: 2>/dev/null || echo 0)
    [ "$colours" -ge 2000 ] && { ok=1; break; }
    sleep 0.5
done
[ "$ok" = 1 ] || fail "the window never showed the textured room ($colours colours)"
say "the shortcut showed the question and then the café ($colours colours)"
xdotool windowfocus --sync "$wnd" 2>/dev/null || true
xdotool keydown Escape; sleep 0.25; xdotool keyup Escape
for i in $(seq 300); do [ -s "$work/game.rc" ] && break; sleep 0.1; done
[ "$(cat "$work/game.rc" 2>/dev/null)" = 0 ] || fail "Esc did not end the program with status 0"
game_pid=
wineserver -w  # every Wine process gone: an exe still being torn down cannot be deleted

# The uninstaller copies itself away and runs from there: wait until the folder is gone.
wine "C:\\Program Files\\Keldorin\\Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the silent uninstall ended with status $?"
wineserver -w
for i in $(seq 100); do [ -e "$app" ] || break; sleep 0.1; done
[ ! -e "$app" ] || fail "Program Files\\Keldorin is left after the uninstall: $(cd "$app" && find . | head)"
files >"$work/after.txt"
left=$(comm -13 "$work/before.txt" "$work/after.txt")
[ -z "$left" ] || fail "the uninstall left files behind: $left"
find "$drive" -iname '*keldorin*' | grep -q . && fail "something named keldorin is left: $(find "$drive" -iname '*keldorin*')"
say "uninstalled: no file left"
say "ok"
