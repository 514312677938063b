#!/usr/bin/env bash
# Installs what is missing and cross-builds the Windows program, build-windows/bin/orvanta.exe,
# with Debian's mingw-w64. contextgen runs on this machine, so a native build makes it first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target contextgen
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DVINTREL_CONTEXTGEN="$PWD/build/bin/contextgen"
cmake --build build-windows --target orvanta
echo "Built build-windows/bin/orvanta.exe"
