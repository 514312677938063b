#!/usr/bin/env bash
# Installs what is missing, builds Vintrel and starts it. Without a display it starts on a
# virtual one (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target orvanta
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Vintrel on a virtual display (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/orvanta
fi
exec build/bin/orvanta
