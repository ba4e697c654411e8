#!/usr/bin/env bash
# The Debian package as a user gets it: lintian finds no error or warning in it, it installs
# with apt-get, its menu entry's command starts the program from a folder of its own in an X
# server (the start-up question, the café, walking, Esc: the windowed scenario), its icon,
# manual pages and AppStream metadata are where the desktop looks, and removing it leaves
# none of its files behind. Needs root (or sudo), as installing a package does.
# Usage: deb_test.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
say() { echo "deb: $*"; }
fail() { say "FAIL: $*"; exit 1; }
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir deb)
installed=0
cleanup() {
    [ "$installed" = 0 ] || "${sudo[@]}" apt-get purge -y -q keldorin >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
dpkg -s keldorin >/dev/null 2>&1 && fail "keldorin is installed already; this test installs and removes it"

# Lintian: no errors or warnings (the overrides the package carries say why for each).
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; fail "lintian"; }
say "lintian: no errors or warnings"

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get install -y -q "$deb" >"$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "apt-get install"; }
installed=1
dpkg-query -W -f='${Version}\n' keldorin | grep -qx '[0-9.]*-[0-9]*' || fail "odd installed version"
say "installed keldorin $(dpkg-query -W -f='${Version}' keldorin)"
# Everything the package owns, files and folders: all of it must be gone after removal.
dpkg -L keldorin | sort >"$work/owned.txt"

# The menu entry, the way a desktop reads it.
entry=/usr/share/applications/org.tolvaric.keldorin.desktop
[ -f "$entry" ] || fail "no menu entry"
desktop-file-validate "$entry" || fail "the menu entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -n "$exec_line" ] || fail "the menu entry has no Exec"
# The command is a program on the PATH without arguments or field codes.
[[ $exec_line =~ ^[a-z-]+$ ]] || fail "the menu entry's command is not one plain program: $exec_line"
program=$(command -v "$exec_line") || fail "the menu entry's command $exec_line is not on the PATH"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
    [ -s "/usr/share/icons/hicolor/$size/apps/$icon.png" ] || fail "no $size icon $icon"
done
appstreamcli validate --no-net /usr/share/metainfo/org.tolvaric.keldorin.metainfo.xml >"$work/as.txt" 2>&1 ||
    { cat "$work/as.txt"; fail "the installed AppStream metadata does not validate"; }
# Every program the package puts on the PATH has its manual page; the four named must be there.
programs=$(grep '^/usr/bin/.' "$work/owned.txt" | xargs -n1 basename)
for page in keldorin keldorin-import keldorin-check keldorin-layers; do
    grep -qx "$page" <<<"$programs" || fail "$page is not in /usr/bin"
done
for page in $programs; do
    man -w "$page" >/dev/null 2>&1 || fail "no manual page for $page"
done
say "menu entry runs $program; icons, metadata and manual pages of $(echo $programs) in place"

# The menu's command started from a folder that holds nothing of the program.
mkdir "$work/home"
E2E_START_DIR=$work/home bash "$here/../shell/e2e_windowed.sh" "$program" /usr/share/keldorin ||
    fail "the menu entry's command did not run the program"
[ -z "$(ls -A "$work/home")" ] || fail "the program wrote into the folder it was started from"

"${sudo[@]}" apt-get remove -y -q keldorin >"$work/remove.txt" 2>&1 || { cat "$work/remove.txt"; fail "apt-get remove"; }
left=()
while read -r path; do
    # Folders the system has besides this package (/usr/bin, /usr/share/man/man1) stay.
    if [ -d "$path" ] && [ -n "$(dpkg -S "$path" 2>/dev/null | grep -v '^keldorin:' || true)" ]; then continue; fi
    [ -e "$path" ] && left+=("$path")
done <"$work/owned.txt"
[ "${#left[@]}" -eq 0 ] || fail "apt-get remove left: ${left[*]}"
# A package without configuration files is forgotten by dpkg on removal; one that left any
# is purged of them.
if dpkg -s keldorin >/dev/null 2>&1; then
    "${sudo[@]}" apt-get purge -y -q keldorin >/dev/null 2>&1 || fail "apt-get purge"
fi
installed=0
dpkg -s keldorin >/dev/null 2>&1 && fail "the package is still known to dpkg after the purge"
say "removed and purged: nothing of it left"
say "ok"
