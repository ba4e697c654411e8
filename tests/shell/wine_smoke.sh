#!/usr/bin/env bash
# wine_smoke: the real Windows program under Wine in an X server of its own, one scenario per
# run, judged from screenshots and Wine's window traces as a person would judge them.
#
# Usage: wine_smoke.sh SCENARIO BUILD    (BUILD: the Windows build folder; the program is
#        installed from it into a fresh folder, laid out as the ZIP has it)
#   plain            windowed on a plain display: start-up question, the textured room with the
#                    character, F1 refused by the display with its box, Esc with status 0
#   desktop          Wine's virtual desktop: F1 into a 640 x 480 fullscreen and back, Esc
#   missing_model    the "Application Error" report and status 1
#   missing_texture  the two boxes naming the path as the program built it, and status 1
#   fullscreen_box   a missing texture in a 640 x 480 fullscreen of Wine's virtual desktop: the
#                    boxes are up on the desktop's own 1024 x 768 with no window over them
# WINEPREFIX comes from ctest. Screenshots and traces are kept when KEEP_E2E_WORK is set.
set -uo pipefail
scenario=$1
build=$(realpath "$2")
source "$(dirname "$0")/../support/xserver.sh"
source "$(dirname "$0")/e2e_x.sh"

source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
smoke=$(make_temp_dir wine)
failures=0
say() { echo "wine: $*"; }
fail() { say "FAIL: $*"; failures=$((failures + 1)); }
pass() { say "ok: $*"; }

export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
game_pid=
cleanup() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_xvfb
  if [ -n "${KEEP_E2E_WORK:-}" ]; then echo "work folder kept: $smoke" >&2; else rm -rf "$smoke"; fi
}
trap cleanup EXIT

dist=$smoke/dist
cmake --install "$build" --prefix "$dist" >/dev/null || { say "FAIL: cmake --install $build"; exit 1; }
[ -f "$dist/keldorin.exe" ] || { say "FAIL: no keldorin.exe in the installed folder"; exit 1; }

start_xvfb 1024x768x24 "$smoke" || { say "FAIL: no X server"; exit 1; }

# A persistent server: without it every run whose standard error is captured stalls.
start_server() {
  wineserver -k 2>/dev/null || true
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

title="KELDORIN v1.2 by Tolvaric"
desktop_title="Default - Wine desktop"

# Wine's virtual desktop on or off; the registry is written by a short-lived server that
# must end (and save it) before the persistent one starts.
set_desktop() {
  wineserver -k 2>/dev/null || true
  if [ "$1" = on ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  else
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
  fi
  wineserver -w
  start_server
}

# find_window NAME SECONDS: the id of the visible window of that exact name.
find_window() {
  local i id
  for i in $(seq $(($2 * 10))); do
    id=$(window_named "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Keys go to the window that has the focus: the program's own on a plain display, the
# desktop window (which passes them on) in the virtual desktop.
focus_target=
focus() {
  local id=${1:-}
  [ -n "$focus_target" ] && id=$(find_window "$desktop_title" 5)
  [ -n "$id" ] || { fail "no window to send keys to"; return 1; }
  timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id" 2>/dev/null || true
}
# A key held long enough for a frame to see it, released before the key repeat starts.
press() { hold_key "$1" 0.25; }

# saw_text TRACE TEXT: Wine's window trace shows TEXT as a window's text. The trace writes a
# line break as \n, a backslash as \\ and a double quote as \".
saw_text() { grep -aqF "set_window_text L\"$2\"" "$1"; }

# Starts the program in folder $1 with the window trace in $2.
start_game() {
  local dir=$1 trace=$2
  rm -f "$trace.rc"
  (cd "$dir" && WINEDEBUG=-all,trace+win wine keldorin.exe >"$trace.out" 2>"$trace"; echo $? >"$trace.rc") &
  game_pid=$!
}
# wait_exit TRACE SECONDS: the program's exit status, or "timeout".
wait_exit() {
  local i
  for i in $(seq $(($2 * 10))); do
    [ -s "$1.rc" ] && { cat "$1.rc"; game_pid=; return 0; }
    sleep 0.1
  done
  echo timeout
}

# answer_question KEY: waits for the start-up question and answers it (n: No, y: Yes).
answer_question() {
  local trace=$1 key=$2 id
  if ! id=$(find_window "Start FullScreen?" 60); then fail "no start-up question"; return 1; fi
  saw_text "$trace" "Would You Like To Run In Fullscreen Mode?" || fail "start-up question text"
  focus "$id"
  xdotool key "$key"
}

# shoot NAME ID: a screenshot of that window's client area, kept as NAME.png. A window
# larger than 640 x 480 carries Wine's frame: 4 pixels round it and the caption on top.
shoot() {
  local name=$1 w h x y side
  read -r x y w h < <(window_geometry "$2")
  if [ "$w" -gt 640 ] && [ "$h" -gt 480 ]; then
    side=$(((w - 640) / 2))
    x=$((x + side)); y=$((y + h - 480 - side)); w=640; h=480
  fi
  screen_area "$smoke/$name.png" "$x" "$y" "$w" "$h"
}

# hsl IMAGE: one line per pixel, "x y hue saturation lightness" (degrees, percent, percent).
hsl() {
  convert "$1" -colorspace HSL -depth 8 txt:- |
    sed -nE 's/^([0-9]+),([0-9]+): \(([0-9.]+),([0-9.]+)%?,([0-9.]+)%?\).*/\1 \2 \3 \4 \5/p'
}

# The character is found by the colour of its trousers texture: pixels of that hue (within
# 15 degrees) and at least half its saturation, whatever the lighting makes of the lightness.
trousers_hue=0 trousers_sat=100
if convert "$dist/models/trousers.bmp" -resize '1x1!' "$smoke/trousers.png" 2>/dev/null; then
  read -r trousers_hue trousers_sat < <(hsl "$smoke/trousers.png" | awk '{ print $3, $4 }')
else
  fail "no models\\trousers.bmp to know the character by"
fi

# check_scene NAME ID: two screenshots a moment apart must show the textured room (many
# colours, little of the bare clear colour), the character in the middle of the picture,
# and frames still being drawn (the walk cycle changes pixels between the two).
check_scene() {
  local name=$1 id=$2 colours grey changed blob all n left right top bottom w h
  shoot "$name-a" "$id"
  sleep 0.7
  shoot "$name-b" "$id"
  read -r w h < <(identify -format '%w %h\n' "$smoke/$name-a.png")
  colours=$(convert "$smoke/$name-a.png" -format '%k' info:)
  # Share of pixels at the clear colour (0.3 grey = 77).
  grey=$(convert "$smoke/$name-a.png" -fuzz 2% -fill black +opaque 'rgb(77,77,77)' -fill white -opaque 'rgb(77,77,77)' \
    -colorspace gray -format '%[fx:mean]' info:)
  changed=$(compare -metric AE -fuzz 3% "$smoke/$name-a.png" "$smoke/$name-b.png" null: 2>&1 || true)
  # The chase camera looks at the character from behind: it stands in the middle of the
  # picture, so its trousers are counted in the middle band (other things of that colour in
  # the room, a rug or a painting, lie elsewhere).
  blob=$(hsl "$smoke/$name-a.png" | awk -v H="$trousers_hue" -v S="$trousers_sat" -v W="$w" -v HT="$h" '
    { d = $3 - H; if (d < 0) d = -d; if (d > 180) d = 360 - d
      if (d <= 15 && $4 >= S / 2 && $5 > 4) {
        all++
        if ($1 >= 0.35 * W && $1 < 0.65 * W && $2 >= 0.3 * HT) {
          n++
          if (n == 1 || $1 < x0) x0 = $1; if ($1 > x1) x1 = $1
          if (n == 1 || $2 < y0) y0 = $2; if ($2 > y1) y1 = $2 } } }
    END { printf "%d %d %d %d %d %d\n", all, n, x0, x1, y0, y1 }')
  read -r all n left right top bottom <<<"$blob"
  say "$name: ${w}x${h}, $colours colours, clear colour on $(awk "BEGIN { printf \"%.1f\", $grey * 100 }")%," \
    "$changed pixels changed in 0.7 s, character: $n pixels of its colour in the middle (x $left-$right," \
    "y $top-$bottom; $all in the whole picture)"
  [ "$colours" -ge 2000 ] || fail "$name: only $colours colours, no textured room"
  awk "BEGIN { exit !($grey < 0.5) }" || fail "$name: mostly the clear colour"
  [ "$changed" -ge 50 ] 2>/dev/null || fail "$name: the picture stands still: no frames drawn"
  [ "$n" -ge 1000 ] || fail "$name: no character in the middle (only $n pixels of its trousers' colour)"
}

# expect_exit STATUS WHAT: waits (30 s at most) for the program of $trace to end, and checks
# that WHAT ended it with STATUS.
expect_exit() {
  local rc
  rc=$(wait_exit "$trace" 30)
  [ "$rc" = "$1" ] && pass "$2 ends with status $1" || fail "$2: exit status $rc"
}

# stop_game: ends the program if a scenario left it running.
stop_game() { [ -z "$game_pid" ] || { kill "$game_pid" 2>/dev/null || true; game_pid=; }; }

# --- 1. plain display: windowed, F1 refused by the display, Esc -------------------------
scenario_plain() {
  say "smoke test on a plain display"
  set_desktop off
  focus_target=
  trace=$smoke/plain.trace
  start_game "$dist" "$trace"
  answer_question "$trace" n
  if id=$(find_window "$title" 60); then
    sleep 4  # loading and the capture, then the camera settles
    # Without a window manager the named X window is the client area; Wine draws no frame
    # but keeps its place, so the client's offset is the frame's size.
    read -r x y w h < <(window_geometry "$id")
    say "client area at $x,$y, ${w}x$h"
    [ "$w $h" = "640 480" ] && [ "$x" -gt 0 ] && [ "$y" -gt "$x" ] && pass "windowed: client area 640x480 below a caption" \
      || fail "windowed: client area at $x,$y, ${w}x$h"
    check_scene plain-windowed "$id"
    focus "$id"
    press F1
    if box=$(find_window "Error" 30); then
      # The text holds a backslash and an n, which the trace doubles.
      saw_text "$trace" 'Mode Switch Failed.\\nRunning In Windowed Mode.' && pass "refused switch reported" \
        || fail "mode-switch box text"
      focus "$box"
      xdotool key Return
      if id=$(find_window "$title" 30); then
        sleep 1
        read -r x y w h < <(window_geometry "$id")
        say "after the refused switch: client area at $x,$y, ${w}x$h"
        [ $((w + 2 * x)) -eq 640 ] && [ $((h + y + x)) -eq 480 ] && pass "outer size 640x480 after the refused switch" \
          || fail "after the refused switch the outer size is $((w + 2 * x))x$((h + y + x)), not 640x480"
        shoot plain-after-switch "$id"
        focus "$id"
        press Escape
      else
        fail "no window after the refused switch"
      fi
    else
      fail "no mode-switch box on a plain display"
    fi
    expect_exit 0 "Esc"
  else
    fail "no program window on a plain display"
  fi
  stop_game
}

# --- 2. virtual desktop: windowed, F1 to 640 x 480 fullscreen and back, Esc ---------------

# desktop_becomes "W H": waits up to 10 s for Wine's virtual desktop to take that size.
desktop_becomes() {
  local i x y w h
  for i in $(seq 100); do
    read -r x y w h < <(window_geometry "$desk")
    [ "$w $h" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

scenario_desktop() {
  say "smoke test in Wine's virtual desktop"
  set_desktop on
  focus_target=desktop
  trace=$smoke/desktop.trace
  start_game "$dist" "$trace"
  if desk=$(find_window "$desktop_title" 30); then
    answer_question "$trace" n
    if id=$(find_window "$title" 60); then
      sleep 4
      read -r x y w h < <(window_geometry "$desk")
      [ "$w $h" = "1024 768" ] || fail "desktop at start is ${w}x$h"
      check_scene desktop-windowed "$id"
      focus "$id"
      press F1
      desktop_becomes "640 480"
      id=$(find_window "$title" 30) || fail "no window after F1"
      read -r x y w h < <(window_geometry "$desk")
      say "after F1: desktop ${w}x$h"
      [ "$w $h" = "640 480" ] && pass "display switched to 640x480" || fail "display is ${w}x$h after F1"
      if [ -n "$id" ]; then
        read -r x y w h < <(window_geometry "$id")
        say "fullscreen window at $x,$y, ${w}x$h"
        [ "$w $h $x $y" = "640 480 0 0" ] && pass "fullscreen window covers the display" \
          || fail "fullscreen window at $x,$y, ${w}x$h"
        sleep 1
        check_scene desktop-fullscreen "$id"
      fi
      focus "$id"
      press F1
      desktop_becomes "1024 768"
      read -r x y w h < <(window_geometry "$desk")
      [ "$w $h" = "1024 768" ] && pass "display mode restored" || fail "display is ${w}x$h after the second F1"
      if id=$(find_window "$title" 30); then
        shoot desktop-back "$id"
        focus "$id"
        press Escape
      else
        fail "no window after the second F1"
      fi
      expect_exit 0 "Esc in the virtual desktop"
    else
      fail "no program window in the virtual desktop"
    fi
  else
    fail "no virtual desktop window"
  fi
  stop_game
}

# --- 3. a missing model file: the fatal report and status 1 ------------------------------
scenario_missing_model() {
  say "smoke test with a missing model file"
  set_desktop off
  focus_target=
  broken=$smoke/missing
  cp -r "$dist" "$broken"
  rm "$broken/models/characteranimation.nft"
  trace=$smoke/missing.trace
  start_game "$broken" "$trace"
  answer_question "$trace" n
  if box=$(find_window "Application Error" 60); then
    if grep -aqE 'set_window_text L"Exception EInOutError in module keldorin\.exe at [0-9A-F]{8}\.\\nFile not found\."' "$trace"; then
      pass "fatal report names EInOutError and \"File not found\""
    else
      fail "fatal report text: $(grep -a 'set_window_text L"Exception' "$trace" | head -n 1)"
    fi
    focus "$box"
    xdotool key Return
    expect_exit 1 "missing model file"
  else
    fail "no \"Application Error\" box for a missing model file"
  fi
}

# --- 4. a missing texture: both boxes name the path as the program built it ---------------
# without_texture NAME: a copy of the program's folder, $smoke/NAME, with its first texture
# gone: the folder in broken, the texture's name in texture, the window trace to keep in trace.
without_texture() {
  broken=$smoke/$1
  cp -r "$dist" "$broken"
  texture=$(cd "$broken/kafe" && ls -- *.bmp | sort | head -n 1)
  rm "$broken/kafe/$texture"
  trace=$smoke/$1.trace
}

scenario_missing_texture() {
  set_desktop off
  focus_target=
  say "smoke test with a missing texture"
  without_texture notexture
  start_game "$broken" "$trace"
  answer_question "$trace" n
  # The trace doubles each backslash and escapes the one double quote.
  if box=$(find_window "BMP Unit" 60); then
    saw_text "$trace" 'Error opening \".\\kafe\\'"$texture" && pass "\"BMP Unit\" box names .\\kafe\\$texture" \
      || fail "BMP Unit box text: $(grep -a 'set_window_text L"Error' "$trace" | head -n 1)"
    focus "$box"
    xdotool key Return
    if box=$(find_window "Loading Textures" 30); then
      saw_text "$trace" 'Unable to load .\\kafe\\'"$texture" && pass "\"Loading Textures\" box names the path" \
        || fail "Loading Textures box text: $(grep -a 'set_window_text L"Unable' "$trace" | head -n 1)"
      focus "$box"
      xdotool key Return
      expect_exit 1 "missing texture"
    else
      fail "no \"Loading Textures\" box after the \"BMP Unit\" box"
    fi
  else
    fail "no \"BMP Unit\" box for a missing texture"
  fi
}

# --- 5. a missing texture in fullscreen: the boxes are seen on the desktop's own mode ------
# desktop_and_window WHAT: the virtual desktop is back at 1024 x 768 and no window of the
# program is shown over the box that WHAT names.
desktop_and_window() {
  local w h x y
  read -r x y w h < <(window_geometry "$desk")
  [ "$w $h" = "1024 768" ] && pass "$1: the display is back in 1024x768" || fail "$1 is up on a ${w}x$h display"
  if find_window "$title" 1 >/dev/null; then fail "$1: the program's window stays shown over it"; else
    pass "$1: no window of the program over it"; fi
}

scenario_fullscreen_box() {
  say "smoke test with a missing texture in fullscreen"
  set_desktop on
  focus_target=desktop
  without_texture fullnotexture
  start_game "$broken" "$trace"
  if ! desk=$(find_window "$desktop_title" 30); then fail "no virtual desktop window"; stop_game; return; fi
  answer_question "$trace" y
  if box=$(find_window "BMP Unit" 60); then
    sleep 0.5
    shoot fullscreen-box "$desk"
    desktop_and_window "the \"BMP Unit\" box"
    focus "$box"
    xdotool key Return
    if box=$(find_window "Loading Textures" 30); then
      desktop_and_window "the \"Loading Textures\" box"
      focus "$box"
      xdotool key Return
      expect_exit 1 "missing texture in fullscreen"
      read -r x y w h < <(window_geometry "$desk")
      [ "$w $h" = "1024 768" ] && pass "the program ended with the display in 1024x768" \
        || fail "the program ended with the display left in ${w}x$h"
    else
      fail "no \"Loading Textures\" box after the \"BMP Unit\" box"
    fi
  else
    fail "no \"BMP Unit\" box for a missing texture in fullscreen"
  fi
  stop_game
}

case $scenario in
  plain | desktop | missing_model | missing_texture | fullscreen_box) "scenario_$scenario" ;;
  *) say "no scenario $scenario"; exit 2 ;;
esac
if [ "$failures" -gt 0 ]; then
  say "$failures check(s) failed"
  exit 1
fi
say "$scenario passed"
