#!/usr/bin/env bash
# The installed folder on its own: "cmake --install" into a fresh folder elsewhere, and the
# windowed scenario run against that copy of the program and its kafe/ and models/.
# Usage: e2e_installed.sh <build folder>
set -euo pipefail
build=$1
dest=$(mktemp -d /tmp/keldorin-installed.XXXXXX)
trap 'rm -rf "$dest"' EXIT
cmake --install "$build" --prefix "$dest" >/dev/null
[ -x "$dest/keldorin" ] || { echo "FAIL: no program in the installed folder" >&2; exit 1; }
bash "$(dirname "$0")/e2e_windowed.sh" "$dest/keldorin" "$dest"
