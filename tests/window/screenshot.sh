#!/usr/bin/env bash
# Takes a screenshot of Vintrel's window on a virtual display: screenshot.sh EXECUTABLE OUT.png
set -euo pipefail
executable=${1:?usage: screenshot.sh EXECUTABLE OUT.png}
out=${2:?usage: screenshot.sh EXECUTABLE OUT.png}
xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
  "$0" & app=$!
  sleep "${SCREENSHOT_DELAY:-4}"
  import -window root "$1"
  kill "$app"' "$executable" "$out"
echo "saved $out"
