#!/usr/bin/env bash
# Shows real boxes on a private Xvfb, finds each by its caption and answers it with a key.
set -euo pipefail
probe=$1
source "$(dirname "${BASH_SOURCE[0]}")/../support/temp_dir.sh"
work=$(make_temp_dir msgbox)
source "$(dirname "$0")/../support/xserver.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb 800x600x24 "$work" || { echo "Xvfb did not start"; exit 1; }

# answer <caption> <kind> <key> <expected answer>
answer() {
  local out; out=$(mktemp)
  "$probe" "$1" "$2" >"$out" &
  local pid=$! id=""
  for _ in $(seq 100); do
    id=$(xwininfo -name "$1" 2>/dev/null | awk '/Window id:/ {print $4}') || true
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "box '$1' never appeared"; kill $pid; return 1; }
  sleep 0.3
  xdotool key --window "$id" "$3"
  local status=0
  wait $pid || status=$?
  local got; got=$(cat "$out")$status; rm -f "$out"
  [ "$got" = "$4" ] || { echo "box '$1' answered $got after $3, expected $4"; return 1; }
  echo "box '$1': $3 -> $got"
}

# The answer printed, then the exit status.
answer "Probe Yes" yesno Return 60
answer "Probe No" yesno Escape 70
answer "Probe OK" ok Return 10
answer "Application Error" fatal Return 1
