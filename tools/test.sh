#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit, start-up, real engine
# (on a virtual display), page tests in Chromium, the Debian package installed into a scratch
# root, the unit tests again under ASan + UBSan, and the portable unit tests cross-built for
# Windows and run under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --with-web
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --test-dir build --output-on-failure -j1

# The Debian package of the Release configuration, unpacked into a scratch root and started from
# there: its control fields, lintian, the desktop files' validators and the installed window.
bash tools/package.sh
xvfb-run -a -s "-screen 0 1600x1000x24" python3 tests/package/package_test.py build-release/*.deb

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVINTREL_SANITIZE=ON -DVINTREL_BENCH=OFF
cmake --build build-sanitize -j"$jobs" --target unit_tests unit_linux_tests contextgen_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -L unit

# Windows: the cross build takes contextgen from the native build above.
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVINTREL_CONTEXTGEN="$PWD/build/bin/contextgen"
cmake --build build-windows -j"$jobs"
# The executable's image and resources, read back on the host.
ctest --test-dir build-windows --output-on-failure -L image
# A new prefix is made first and waited for: its set-up goes on in the background after wineboot
# returns, and a test started meanwhile may fail at once or find no desktop. Then one wineserver
# for the whole run, started outside ctest (one started by a test inherits ctest's pipes and keeps
# it waiting), on a virtual display: wine's desktop takes the display of the boot that made it,
# and without one every COM apartment window and the backend's windows wait for a desktop that
# never comes. The prefix lives in the build tree.
export WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"  # the server will not start without it
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1 && wineserver -w &&
  wineserver -p </dev/null >/dev/null 2>&1 &&
  /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 &&
  ctest --test-dir build-windows --output-on-failure -L unit &&
  ctest --test-dir build-windows --output-on-failure -L wine-window; status=$?; wineserver -k; exit $status'
