#!/usr/bin/env bash
# Builds and runs the bridge soak on the real engine (on a virtual display unless one is set).
# Arguments: pages, greet calls per page, refused calls per page (default 100 1000 100).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_soak >/dev/null
if [[ -n "${DISPLAY:-}" ]]; then exec build/bin/bench_soak "$@"; fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/bench_soak "$@"
