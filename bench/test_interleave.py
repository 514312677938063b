#!/usr/bin/python3
"""bench/interleave.py over stand-in programs: shell scripts that log each run and print figures
that depend on how often they have run, so that the order, the pairing and the ratios are known."""

import os
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

RUNNER = pathlib.Path(__file__).resolve().parent / "interleave.py"

# A stand-in benchmark: logs its name (and, for the observer, the program it starts) and whether
# the engine's sandbox was switched off, then prints a result line. $n is its own run count.
SCRIPT = """#!/bin/sh
count="$0.count"; n=$(($(cat "$count" 2>/dev/null || echo 0) + 1)); echo $n > "$count"
echo "$(basename "$0") $* sandbox-off=${{WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS:-no}}" >> "$LOG"
{body}
"""
# Casement's bridge gets slower (100 + 10 n^2 us, 20,000 - 1,000 n calls/s) with every run n; the
# floor stays.
BRIDGE = 'echo "result {\\"sequential_median_us\\": $((100 + 10 * n * n)), \\"sequential_p99_us\\": 400, ' \
         '\\"in_flight_calls_per_s\\": $((20000 - 1000 * n))}"'
FLOOR = 'echo "result {\\"sequential_median_us\\": 100, \\"sequential_p99_us\\": 200, ' \
        '\\"in_flight_calls_per_s\\": 20000}"'
# The observer: a start of the floor takes 500 ms to the site, one of anything else 400 ms.
OBSERVER = """prog=$(basename "$2")
echo "$prog $* sandbox-off=${WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS:-no}" >> "$LOG"
case "$prog" in bench_window_floor) t=500;; *) t=400;; esac
echo "result {\\"mapped_ms\\": 300, \\"first_request_ms\\": $t}"
"""


def make_build(directory, bridge=BRIDGE):
    bin_dir = directory / "bin"
    bin_dir.mkdir(parents=True)
    for name, body in [("bench_bridge", bridge), ("bench_echo_floor", FLOOR),
                       ("bench_startup", OBSERVER), ("orvanta-loopback", "exit 1"),
                       ("bench_window_floor", "exit 1")]:
        path = bin_dir / name
        path.write_text(SCRIPT.format(body=body) if name != "bench_startup" else "#!/bin/sh\n" + body)
        path.chmod(0o755)
    return directory


class Interleave(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.dir = pathlib.Path(scratch.name)
        self.log = self.dir / "log"
        self.build = make_build(self.dir / "build")

    def run_runner(self, *args, env=None):
        environment = {"PATH": os.environ["PATH"], "DISPLAY": ":stand-in", "LOG": str(self.log),
                       **(env or {})}
        return subprocess.run([sys.executable, str(RUNNER), str(self.build), *args],
                              capture_output=True, text=True, env=environment)

    def runs(self):
        return [line.split()[0] for line in self.log.read_text().splitlines()]

    def table(self, output, title):
        """The rows of one figure's table as (pair, first, subject, reference, ratio), and its
        summary line."""
        block = output.split(title, 1)[1].split("\n\n", 1)[0].splitlines()
        rows = [re.split(r"\s+", line.strip()) for line in block[2:-2]]
        return rows, block[-1]

    def test_warms_up_then_alternates_the_first_of_each_pair(self):
        done = self.run_runner("--pairs", "4", "--only", "greet")
        self.assertEqual(done.returncode, 0, done.stderr)
        bridge, floor = "bench_bridge", "bench_echo_floor"
        self.assertEqual(self.runs(), [bridge, floor,  # warm-up
                                       bridge, floor, floor, bridge, bridge, floor, floor, bridge])

    def test_each_pair_its_ratio_then_the_median_ratio_and_the_spread(self):
        # Run 1 is the warm-up, so the pairs see Casement at 140, 190, 260, 350, 460 us (and
        # 18,000 down to 14,000 calls/s) against the floor's 100 us and 20,000 calls/s.
        done = self.run_runner("--pairs", "5", "--only", "greet")
        self.assertEqual(done.returncode, 0, done.stderr)
        rows, summary = self.table(done.stdout, "greet round trip, sequential median")
        self.assertEqual([row[4] for row in rows], ["1.400", "1.900", "2.600", "3.500", "4.600"])
        self.assertEqual([row[1] for row in rows], ["Casement", "floor"] * 2 + ["Casement"])
        self.assertIn("median ratio 2.600, spread 1.400 - 4.600 over 5 pairs", summary)
        self.assertIn("ratio Casement/floor, lower is better", done.stdout)
        rows, summary = self.table(done.stdout, "greet, 16 calls in flight")
        self.assertEqual([row[4] for row in rows], ["0.900", "0.850", "0.800", "0.750", "0.700"])
        self.assertIn("median ratio 0.800, spread 0.700 - 0.900", summary)
        self.assertIn("ratio Casement/floor, higher is better", done.stdout)

    def test_two_builds_compare_new_over_old(self):
        old = make_build(self.dir / "old", bridge=FLOOR)
        done = self.run_runner("--pairs", "3", "--only", "greet", "--a", str(old), "--b", str(self.build))
        self.assertEqual(done.returncode, 0, done.stderr)
        rows, summary = self.table(done.stdout, "greet round trip, sequential median")
        self.assertEqual([row[4] for row in rows], ["1.400", "1.900", "2.600"])
        self.assertIn("ratio B/A", done.stdout)
        self.assertNotIn("bench_echo_floor", self.log.read_text())

    def test_start_up_runs_with_the_sandbox_on(self):
        done = self.run_runner("--pairs", "2", "--only", "startup",
                               env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"})
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = self.log.read_text().splitlines()
        self.assertEqual(len(lines), 6)
        self.assertTrue(all(line.endswith("sandbox-off=no") for line in lines), lines)
        self.assertTrue(all("127.0.0.1" in line for line in lines if line.startswith("bench_window_floor")))
        rows, summary = self.table(done.stdout, "exec to the first request at the site")
        self.assertEqual([row[4] for row in rows], ["0.800", "0.800"])
        self.assertNotIn("--sandbox", self.log.read_text())

    def test_the_floor_can_start_with_the_sandbox_on_too(self):
        done = self.run_runner("--pairs", "1", "--only", "startup", "--sandboxed-floor")
        self.assertEqual(done.returncode, 0, done.stderr)
        floors = [line for line in self.log.read_text().splitlines() if line.startswith("bench_window_floor")]
        self.assertEqual(len(floors), 2)
        self.assertTrue(all(line.split()[-2] == "--sandbox" for line in floors), floors)

    def test_greet_runs_with_the_sandbox_on_and_the_floor_can_too(self):
        done = self.run_runner("--pairs", "1", "--only", "greet", "--sandboxed-floor",
                               env={"WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"})
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = self.log.read_text().splitlines()
        self.assertEqual(len(lines), 4)
        self.assertTrue(all(line.endswith("sandbox-off=no") for line in lines), lines)
        self.assertEqual([line.split()[-2] for line in lines if line.startswith("bench_echo_floor")],
                         ["--sandbox"] * 2)
        self.assertNotIn("--sandbox", "".join(l for l in lines if l.startswith("bench_bridge")))

    def test_a_run_without_figures_stops_the_runner_and_says_which(self):
        (self.build / "bin" / "bench_echo_floor").write_text("#!/bin/sh\necho no display >&2\nexit 1\n")
        done = self.run_runner("--only", "greet")
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("bench_echo_floor 3000 exited with 1", done.stderr)
        self.assertIn("no display", done.stderr)
        self.assertNotIn("median ratio", done.stdout)


if __name__ == "__main__":
    unittest.main()
