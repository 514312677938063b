#!/usr/bin/env bash
# The desktop entry and the metainfo a build wrote, checked by the desktop's own validators:
# any error or warning fails; hints, infos and pedantic notes are shown and pass.
# usage: desktop_files_valid.sh SHARE_DIR IDENTIFIER
set -uo pipefail
share=$1
id=$2
entry="$share/applications/$id.desktop"
metainfo="$share/metainfo/$id.metainfo.xml"
for file in "$entry" "$metainfo"; do
  [ -f "$file" ] || { echo "missing: $file (build orvanta first)"; exit 1; }
done
status=0

out=$(desktop-file-validate "$entry" 2>&1)
rc=$?
[ -n "$out" ] && echo "$out"
if [ $rc -ne 0 ] || grep -qE ': (error|warning): ' <<<"$out"; then
  echo "FAIL: desktop-file-validate $entry"
  status=1
fi

# --pedantic adds notes of its own level (P:), never errors or warnings. The one warning kept:
# AppStream wants three or more parts in a desktop application's id, and ours, the record's
# identifier, has two; it names the program everywhere else, so it stays.
out=$(appstreamcli validate --no-net --pedantic --override=cid-desktopapp-is-not-rdns=info \
  "$metainfo" 2>&1)
rc=$?
echo "$out"
if [ $rc -ne 0 ] || grep -qE '^(E|W): ' <<<"$out"; then
  echo "FAIL: appstreamcli validate $metainfo"
  status=1
fi
exit $status
