#!/usr/bin/python3
"""tools/wine-run.sh over a stand-in loader that fails silently a given number of times, or fails
after printing, so that what is started again and what stands is known."""

import os
import pathlib
import subprocess
import tempfile
import unittest

WRAPPER = pathlib.Path(__file__).resolve().parent / "wine-run.sh"

# The stand-in loader: counts its starts; the first $SILENT starts exit 3 having printed nothing
# but a complaint on standard error, later ones print the program's name and exit with $STATUS.
LOADER = """#!/bin/sh
n=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1)); echo $n > "$COUNT"
[ "$n" -le "$SILENT" ] && echo "wine: cannot start" >&2 && exit 3
echo "ran $1"
exit "$STATUS"
"""


class WineRun(unittest.TestCase):
    def run_wrapper(self, silent, status):
        with tempfile.TemporaryDirectory() as scratch:
            loader = pathlib.Path(scratch) / "loader"
            loader.write_text(LOADER)
            loader.chmod(0o755)
            count = pathlib.Path(scratch) / "count"
            env = {**os.environ, "VINTREL_WINE_LOADER": str(loader), "COUNT": str(count),
                   "SILENT": str(silent), "STATUS": str(status)}
            done = subprocess.run(["bash", str(WRAPPER), "test.exe", "--flag"], capture_output=True,
                                  text=True, env=env)
            return done, int(count.read_text())

    def test_starts_that_print_nothing_are_made_again_and_the_rest_stand(self):
        cases = [
            # (silent starts, status of a real run, starts made, exit status, stdout)
            (0, 0, 1, 0, "ran test.exe\n"),
            (1, 0, 2, 0, "ran test.exe\n"),
            (2, 0, 3, 0, "ran test.exe\n"),
            (3, 0, 3, 3, ""),                # never started: the last failure stands
            (0, 1, 1, 1, "ran test.exe\n"),  # ran and failed: not started again
            (1, 1, 2, 1, "ran test.exe\n"),
        ]
        for silent, status, starts, exit_status, stdout in cases:
            with self.subTest(silent=silent, status=status):
                done, made = self.run_wrapper(silent, status)
                self.assertEqual(made, starts)
                self.assertEqual(done.returncode, exit_status)
                self.assertEqual(done.stdout, stdout)
                self.assertEqual(done.stderr.count("starting it again"), min(silent, 2))
                self.assertEqual(done.stderr.count("wine: cannot start"), min(silent, 3))


if __name__ == "__main__":
    unittest.main()
