#!/bin/sh
# keldorin [FOLDER]: starts the program in a folder that holds kafe/ (the room) and models/
# (the character), which it reads from the folder it is started in. Without FOLDER that is the
# installed café and runner, so the program starts the same from any folder, a menu or a
# terminal. Installed as bin/keldorin; the program itself and its display guard live in
# libexec/keldorin/, and every path here is relative to this script, so a prefix can move.
set -e
here=$(dirname "$(readlink -f "$0")")
program=$here/../libexec/keldorin/keldorin
folder=${1:-$here/../share/keldorin}
if [ $# -gt 1 ] || [ "${1:-}" = "-h" ] || [ "${1:-}" = "--help" ]; then
    echo "usage: keldorin [FOLDER]   (FOLDER holds kafe/model.nft and models/characteranimation.nft)" >&2
    exit 2
fi
if [ ! -d "$folder/kafe" ] || [ ! -d "$folder/models" ]; then
    echo "keldorin: $folder holds no kafe/ and models/ folders" >&2
    exit 2
fi
cd "$folder"
exec "$program"
