#!/usr/bin/env bash
# Installs what building, running and testing Vintrel need, from Debian's packages and npm.
# Skips whatever is already there. Needs root (or sudo) for apt-get.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config clang
  libgtk-3-dev libwebkit2gtk-4.1-dev libgdk-pixbuf-2.0-dev nlohmann-json3-dev libbrotli-dev libssl-dev
  libpng-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick dbus-x11 dbus-daemon bubblewrap xdg-dbus-proxy libxtst-dev
  hunspell-en-us
  desktop-file-utils appstream lintian
  python3 chromium
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 python3-pefile dpkg-dev wixl msitools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian: look for the commands, not the packages.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The page tests drive Debian's chromium through playwright-core.
if [ "${1:-}" = "--with-web" ] && [ ! -d tests/web/node_modules/playwright-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund)
fi
