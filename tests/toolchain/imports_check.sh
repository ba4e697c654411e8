#!/usr/bin/env bash
# Every Windows program of the build imports only DLLs that come with Windows itself, so the
# ZIP runs on a bare system. Usage: imports_check.sh OBJDUMP FOLDER
set -euo pipefail
objdump=$1
folder=$2
allowed=" GDI32.DLL GLU32.DLL KERNEL32.DLL MSVCRT.DLL OPENGL32.DLL USER32.DLL WINMM.DLL "
checked=0 bad=0
while IFS= read -r -d '' exe; do
  checked=$((checked + 1))
  for dll in $("$objdump" -p "$exe" | awk '/DLL Name:/ { print $3 }'); do
    case $allowed in *" ${dll^^} "*) ;; *) echo "FAIL: $(basename "$exe") imports $dll"; bad=$((bad + 1)) ;; esac
  done
# package/ holds the packed copies and the installer, whose NSIS stub needs more of Windows
# (the shell, the registry), all of it part of every system.
done < <(find "$folder" -name '*.exe' -not -path '*/wineprefix/*' -not -path '*/gtest-*' -not -path '*/CMakeFiles/*' \
  -not -path "$folder/package/*" -print0)
echo "$checked programs checked"
[ "$checked" -gt 0 ] || { echo "FAIL: no programs in $folder"; exit 1; }
[ "$bad" -eq 0 ]
