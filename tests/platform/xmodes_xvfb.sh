#!/usr/bin/env bash
# Runs the xmodes test program on a virtual X server of its own: a 1024 x 768 screen that
# also offers a 640 x 480 mode.
# Usage: xmodes_xvfb.sh <test program> [gtest options...]
set -euo pipefail
program=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir xmodes)
source "$(dirname "$0")/../support/xserver.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 1024x768x24 "$work" || { echo "FAIL: Xvfb did not start" >&2; exit 1; }
xrandr --newmode 640x480 23.75 640 664 720 800 480 483 487 500 -hsync +vsync
xrandr --addmode screen 640x480
"$program" "$@"
