#!/usr/bin/env bash
# Runs one Windows program under Wine for ctest and test discovery.
#
# Windows text output ends its lines in CR LF; the CRs are dropped so that test names and
# output read as on Linux. The program's exit status comes back unchanged. WINEPREFIX comes
# from the caller (the toolchain passes the build folder's own prefix).
set -o pipefail
export WINEDEBUG=${WINEDEBUG:--all}
wine "$@" | tr -d '\r'
