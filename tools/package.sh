#!/usr/bin/env bash
# Installs what is missing, builds the Release configuration and makes the Debian package in
# build-release/: <name>_<version>_<arch>.deb and its -dbgsym .ddeb (the split-off debug
# information). VINTREL_SITE_URL sets the community site's address, as for any build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
site=()
[ -n "${VINTREL_SITE_URL:-}" ] && site=(-DVINTREL_SITE_URL="$VINTREL_SITE_URL")
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DVINTREL_BENCH=OFF "${site[@]}"
cmake --build build-release
(cd build-release && cpack --config CPackConfig.cmake >/dev/null)
ls build-release/*.deb
