#!/usr/bin/env bash
# The installed layout on its own: "cmake --install" into a fresh prefix, checked for the
# files a user and a packager look for, then the installed launcher started from a folder
# that holds nothing of the program, running a scenario against that copy only.
# Usage: e2e_installed.sh <build folder> [scenario script, default e2e_windowed.sh]
#   The scenario is started with the launcher as its program and share/keldorin as its run
#   folder, but from an empty folder (E2E_START_DIR).
set -euo pipefail
build=$1
scenario=${2:-$(dirname "$0")/e2e_windowed.sh}
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
dest=$(make_temp_dir installed)
trap 'rm -rf "$dest"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$dest/prefix" >/dev/null
prefix=$dest/prefix

# Each program a user runs is in bin/, the helpers the program runs beside it in libexec/.
for f in bin/keldorin bin/keldorin-import bin/keldorin-check bin/keldorin-layers bin/keldorin-preview \
    libexec/keldorin/keldorin libexec/keldorin/keldorin-displayguard; do
    [ -f "$prefix/$f" ] && [ -x "$prefix/$f" ] || fail "no program $f in the installed prefix"
done
for f in share/keldorin/kafe/model.nft share/keldorin/models/characteranimation.nft \
    share/doc/keldorin/README.md share/doc/keldorin/docs/your-own-room-and-character.md; do
    [ -s "$prefix/$f" ] || fail "no $f in the installed prefix"
done
# Nothing lands at the prefix's top besides the usual folders.
extra=$(ls "$prefix" | grep -vxE 'bin|libexec|share' || true)
[ -z "$extra" ] || fail "the prefix holds more than bin/, libexec/ and share/: $extra"

# The copy leans neither on the build nor on the prefix it was installed into: it is moved
# first (the launcher's paths are relative to itself), and started from an empty folder.
mkdir "$dest/elsewhere"
mv "$prefix" "$dest/moved"
E2E_START_DIR=$dest/elsewhere bash "$scenario" "$dest/moved/bin/keldorin" "$dest/moved/share/keldorin"
[ -z "$(ls -A "$dest/elsewhere")" ] || fail "the program wrote into the folder it was started from"

# The launcher refuses a folder without the program's two folders, saying why.
if out=$("$dest/moved/bin/keldorin" "$dest/elsewhere" 2>&1); then fail "the launcher ran in a folder without kafe/ and models/"; fi
[[ $out == *"holds no kafe/ and models/"* ]] || fail "the launcher's refusal does not say why: $out"
echo "installed layout ok"
