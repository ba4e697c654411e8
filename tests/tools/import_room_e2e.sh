#!/usr/bin/env bash
# A house modelled from outside, as many are: its walls and roof face outward, so from
# inside the program culls them. Imported as it is, the view from inside shows the floor and
# the clear colour beyond; imported with --two-sided, the real program in Xvfb shows the
# house's walls and roof around the character, in the colours of their materials.
#
# Usage: import_room_e2e.sh PROGRAM IMPORTER MODELS
set -euo pipefail

program=$1
importer=$2
models=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
base=$(make_temp_dir room-e2e)
trap 'rm -rf "$base"' EXIT

# 8 x 6 m, 3 m tall, y up, in metres: floor up, walls out, roof up; colours only.
cat >"$base/house.mtl" <<'MTL'
newmtl floor
Kd 0.8 0.6 0.4
newmtl wall
Kd 0.3 0.5 0.9
newmtl roof
Kd 0.9 0.2 0.1
MTL
cat >"$base/house.obj" <<'OBJ'
mtllib house.mtl
v -4 0 -3
v -4 0 3
v 4 0 3
v 4 0 -3
v -4 3 -3
v -4 3 3
v 4 3 3
v 4 3 -3
usemtl floor
f 1 2 3 4
usemtl wall
f 1 2 6 5
f 2 3 7 6
f 3 4 8 7
f 4 1 5 8
usemtl roof
f 5 6 7 8
OBJ

for variant in one two; do
    mkdir -p "$base/$variant"
    opts="--units m --fit"
    [ "$variant" = two ] && opts="$opts --two-sided"
    # shellcheck disable=SC2086
    "$importer" room "$base/house.obj" "$base/$variant/kafe" $opts >"$base/$variant/import.out"
    "$importer" character "$models/MDL/MDL (HL1)/man.mdl" "$base/$variant/models" --clip walk >/dev/null
done
grep -q 'two-sided: 6 faces doubled, written both ways (by --two-sided)' "$base/two/import.out" || { cat "$base/two/import.out" >&2; exit 1; }

source "$(dirname "$0")/../shell/e2e_lib.sh" "$program" "$base/one"
trap 'cleanup; rm -rf "$base"' EXIT
start_x 1024x768x24 wm

# The clear-colour fraction of the settled view from inside, for the room in folder $1.
view_from_inside() {
    start_program "$1"
    answer_box "$(wait_box 'Start FullScreen?')" Escape
    local wnd
    wnd=$(wait_window)
    wait_drawn "$WORK/view.png" "$wnd" >&2  # loading and the capture come first
    wait_steady "$WORK/view.png" "$wnd" >&2
    box_exists 'Application Error' && fail "the program reported an error"
    clear_fraction "$WORK/view.png"
    press "$wnd" Escape
    wait_exit
    [ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
}

one=$(view_from_inside "$base/one")
two=$(view_from_inside "$base/two")
log "clear-colour fraction seen from inside: one-sided $one, with --two-sided $two"
awk -v f="$one" 'BEGIN {exit !(f > 0.2)}' || fail "the one-sided house hides no wall ($one clear): the test sees nothing"
awk -v f="$two" 'BEGIN {exit !(f < 0.02)}' || fail "with --two-sided the walls are still not drawn from inside ($two clear)"
log "ok"
