#!/usr/bin/env bash
# The real program on an imported room and an imported character: a run folder of its own
# with .\kafe\model.nft from keldorin-import room and .\models\characteranimation.nft from
# keldorin-import character (both real files of the assimp test models). The program starts
# without an error box, shows the textured room with the character in it, walks when the up
# arrow is held, and ends with status 0 on Esc.
#
# Usage: import_e2e.sh PROGRAM IMPORTER MODELS [SHOT]   (SHOT: where to keep the screenshot)
set -euo pipefail

program=$1
importer=$2
models=$3
keep_shot=${4:-}
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
run=$(make_temp_dir import-e2e)
trap 'rm -rf "$run"' EXIT

"$importer" room "$models/3DS/test1.3ds" "$run/kafe" --fit
"$importer" character "$models/MDL/MDL (HL1)/man.mdl" "$run/models" --clip walk

source "$(dirname "$0")/../shell/e2e_lib.sh" "$program" "$run"
trap 'cleanup; rm -rf "$run"' EXIT

start_x 1024x768x24 wm
start_program "$run"
answer_box "$(wait_box 'Start FullScreen?')" Escape
wnd=$(wait_window)
wait_textured "$WORK/start.png" "$wnd"
box_exists Error && fail "an error box appeared"
box_exists 'Application Error' && fail "the program reported an error"
grey=$(clear_fraction "$WORK/start.png")
log "imported room: $(colours "$WORK/start.png") colours, clear-colour fraction $grey"
awk -v g="$grey" 'BEGIN {exit !(g < 0.5)}' || fail "the picture is mostly the clear colour ($grey)"

# Once the chase camera has settled, standing still moves only the character's figure;
# walking moves the whole view of the room.
read -r idle walked < <(key_against_standing "$wnd" Up 1.0 "$WORK/walked.png")
[ -n "$keep_shot" ] && cp "$WORK/settled.png" "$keep_shot"
log "pixels changed standing: $idle, after walking: $walked"
moved_view "$idle" "$walked" 5000 ||
    fail "walking did not change the picture enough ($walked pixels against $idle standing)"

press "$wnd" Escape
wait_exit
[ "$PROGRAM_STATUS" -eq 0 ] || fail "Esc ended the program with status $PROGRAM_STATUS"
log "ok"
