#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit, start-up, real engine
# (on a virtual display), page tests in Chromium, and the unit tests again under ASan + UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --with-web
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir build --output-on-failure -j1

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF
cmake --build build-sanitize -j"$jobs" --target unit_tests contextgen_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -L unit
