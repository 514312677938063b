#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program (tools/build-windows.sh) and makes its
# Windows Installer package with Debian's wixl: build-windows/<name>-<version>-x64.msi.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build-windows.sh
cmake --build build-windows --target installer
ls build-windows/*-x64.msi | sed 's/^/Built /'
