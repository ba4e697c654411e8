#!/usr/bin/env bash
# scripts/run.sh with a room folder and a character folder of the user's own: the real
# program, in Xvfb, shows that room (a copy of the café whose floor texture is pure magenta)
# and walks the tour; a folder without its model file is refused before anything starts.
# Usage: e2e_own_folders.sh <build folder>
set -euo pipefail
build=$(realpath "$1")
root=$(realpath "$(dirname "$0")/../..")
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir own)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/empty"
if out=$(KELDORIN_BUILD_DIR=$build bash "$root/scripts/run.sh" --no-build "$work/empty" 2>&1); then
    fail "a room folder without model.nft was taken"
fi
[[ $out == *"holds no model.nft"* ]] || fail "no word on the missing model.nft: $out"

cp -r "$build/run/kafe" "$work/room"
cp -r "$build/run/models" "$work/runner"
size=$(identify -format '%wx%h' "$work/room/tiles_t.bmp")
convert -size "$size" xc:magenta BMP3:"$work/room/tiles_t.bmp"
unset DISPLAY
# Named relative to the folder run.sh is started in, as a user in their own folder would.
(cd "$work" && KELDORIN_BUILD_DIR=$build KELDORIN_TOUR=$work/tour bash "$root/scripts/run.sh" --no-build room runner) ||
    fail "run.sh with own folders ended with status $?"
shot=$work/tour/01-start.png
[ -f "$shot" ] || fail "the tour left no first screenshot"
magenta=$(convert "$shot" -fill black +opaque magenta -fill white -opaque magenta -format '%[fx:int(mean*w*h+0.5)]' info:)
echo "magenta floor pixels in the first screenshot: $magenta" >&2
[ "$magenta" -gt 2000 ] || fail "the first screenshot shows $magenta pixels of the own room's floor"
echo "PASS"
