#!/usr/bin/env bash
# Runs the real-engine tests under AddressSanitizer's leak checker (on a virtual display) and fails
# on any leak that the engine and GTK do not own themselves: tests/leak/attribute_leaks.py decides.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF
cmake --build "$build" -j"$(nproc)" --target e2e_tests orvanta-loopback

# Leaks do not fail a test here (exitcode=0); the attribution below judges them.
ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:log_path=$reports/leaks" \
LSAN_OPTIONS=exitcode=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir "$build" --output-on-failure -L e2e -j1

shopt -s nullglob
found=("$reports"/leaks.*)
echo "leak reports: ${#found[@]}"
if (( ${#found[@]} )); then
  python3 tests/leak/attribute_leaks.py tests/leak/engine-owners.txt "${found[@]}"
fi
