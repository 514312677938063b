#!/usr/bin/env bash
# Runs one Windows test program under wine for ctest: the cross build's emulator.
# Now and then wine fails to start a program at all: it exits at once with a failure, having
# printed nothing on standard output (wine's own complaints go to standard error). Such a start is
# made again, at most twice more. A program that printed anything ran, so its failure is its own
# and stands. Output goes straight through, so a test that hangs still shows what it printed.
loader=${VINTREL_WINE_LOADER:-/usr/lib/wine/wine64}
printed=$(mktemp)
trap 'rm -f "$printed"' EXIT
for attempt in 1 2 3; do
  "$loader" "$@" | tee "$printed"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$printed" ] || [ "$attempt" -eq 3 ]; then break; fi
  echo "wine-run: wine did not start $1 (status $status, nothing printed); starting it again" >&2
done
exit "$status"
