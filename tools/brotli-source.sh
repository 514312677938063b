#!/usr/bin/env bash
# Puts Debian's source of brotli (the package this machine's libbrotli comes from) into <dest>,
# for the Windows build's decoder: Debian has no mingw build of it. Does nothing when <dest>
# already holds it. Without a deb-src entry on the machine, apt reads a private sources list
# for Debian's archive; the machine's own apt configuration stays as it is.
#   bash tools/brotli-source.sh <dest>
set -euo pipefail
dest=${1:?usage: tools/brotli-source.sh <dest>}
[ -f "$dest/c/dec/decode.c" ] && exit 0
command -v dpkg-source >/dev/null || { echo "apt-get source needs dpkg-dev" >&2; exit 1; }

work=$(mktemp -d)
chmod 755 "$work"  # apt downloads as its own user
trap 'rm -rf "$work"' EXIT
apt_options=()
if ! apt-get source --print-uris brotli >/dev/null 2>&1; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $codename main" >"$work/sources.list"
  apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache")
  apt-get -qq "${apt_options[@]}" update
fi
mkdir "$work/source"
(cd "$work/source" && apt-get -qq "${apt_options[@]}" source brotli >/dev/null)
unpacked=("$work"/source/brotli-*/)
[ -f "${unpacked[0]}c/dec/decode.c" ] || { echo "no c/dec/decode.c in Debian's brotli source" >&2; exit 1; }
mkdir -p "$(dirname "$dest")"
rm -rf "$dest"
mv "${unpacked[0]}" "$dest"
echo "brotli source from Debian: $(basename "${unpacked[0]}") -> $dest"
