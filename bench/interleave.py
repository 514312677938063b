#!/usr/bin/python3
"""Interleaved comparisons on the real engine: Casement beside its floor, or two Casement builds.

Runs the two programs of a comparison in pairs, A B, B A, A B, ... (the first of a pair alternates
so that drift on a shared machine does not favour either), each run a fresh process, after one
warm-up run of each. Prints every pair's figures and ratio, the median ratio and the spread (the
smallest and largest pair ratio).

    bench/interleave.py BUILD [--pairs 7] [--calls 3000] [--only greet|startup] [--port 47321]
                              [--sandboxed-floor]
    bench/interleave.py BUILD --a OLD --b NEW ...

BUILD is the build directory holding bin/. With --a and --b the comparison is OLD against NEW
(ratios NEW/OLD) instead of Casement against the floor; each is a build directory (its bin/ is
used) or, with --only, the one program to run. Needs a display (run it under xvfb-run -a).
"""

import argparse
import datetime
import json
import os
import pathlib
import statistics
import subprocess
import sys

# Each figure: the key in the programs' result line, its title, its unit, whether more is better.
GREET_FIGURES = [
    ("sequential_median_us", "greet round trip, sequential median", "us", False),
    ("sequential_p99_us", "greet round trip, sequential p99", "us", False),
    ("in_flight_calls_per_s", "greet, 16 calls in flight", "calls/s", True),
    ("ui_cpu_us_per_call", "greet, 16 calls in flight, CPU per call in the UI process", "us", False),
    ("web_cpu_us_per_call", "greet, 16 calls in flight, CPU per call in the web process", "us",
     False),
]
STARTUP_FIGURES = [
    ("mapped_ms", "start-up, exec to window mapped", "ms", False),
    ("first_request_ms", "start-up, exec to the first request at the site", "ms", False),
]

# What the engine's sandbox would be switched off by; Casement is measured with the sandbox on, as
# it runs.
SANDBOX_OFF_VARIABLE = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"
SANDBOX_OFF_WARNING = "without the sandbox"


class RunFailed(Exception):
    pass


def program(path, name):
    """The program `name` of a build directory (in bin/ or at its top), or `path` itself."""
    path = pathlib.Path(path)
    if path.is_file():
        return str(path)
    for candidate in (path / "bin" / name, path / name):
        if candidate.is_file():
            return str(candidate)
    raise SystemExit(f"no {name} in {path} or {path / 'bin'}")


def run_once(command, env):
    """One run of a benchmark program: the figures of its `result` line."""
    done = subprocess.run(command, capture_output=True, text=True, env=env, timeout=600)
    lines = [line for line in done.stdout.splitlines() if line.startswith("result ")]
    if done.returncode != 0 or not lines:
        raise RunFailed(f"{' '.join(command)} exited with {done.returncode}:\n"
                        f"{done.stdout[-2000:]}{done.stderr[-2000:]}")
    if SANDBOX_OFF_WARNING in done.stderr:
        raise RunFailed(f"{' '.join(command)} ran its web pages {SANDBOX_OFF_WARNING}")
    return json.loads(lines[-1][len("result "):])


def interleave(sides, pairs, env):
    """Runs both sides once to warm up, then `pairs` pairs; returns each pair's two results and
    which side went first."""
    for _, command in sides:
        run_once(command, env)
    results = []
    for index in range(pairs):
        order = sides if index % 2 == 0 else sides[::-1]
        figures = {name: run_once(command, env) for name, command in order}
        results.append((order[0][0], figures))
        print(f"  pair {index + 1}/{pairs} done", file=sys.stderr, flush=True)
    return results


def table(title, unit, higher_is_better, key, names, results):
    """One figure's table: each pair's values and ratio (second side over first), the medians
    and the spread of the ratios."""
    subject, reference = names
    better = "higher" if higher_is_better else "lower"
    lines = [f"{title} ({unit}); ratio {subject}/{reference}, {better} is better for {subject}",
             f"{'pair':>6}  {'first':<10} {subject:>12} {reference:>12} {'ratio':>7}"]
    ratios = []
    for index, (first, figures) in enumerate(results):
        a, b = figures[subject][key], figures[reference][key]
        ratios.append(a / b)
        lines.append(f"{index + 1:>6}  {first:<10} {a:>12.1f} {b:>12.1f} {a / b:>7.3f}")
    medians = [statistics.median(figures[name][key] for _, figures in results) for name in names]
    lines.append(f"{'median':>6}  {'':<10} {medians[0]:>12.1f} {medians[1]:>12.1f} "
                 f"{statistics.median(ratios):>7.3f}")
    lines.append(f"median ratio {statistics.median(ratios):.3f}, spread {min(ratios):.3f} - "
                 f"{max(ratios):.3f} over {len(ratios)} pairs")
    return "\n".join(lines)


def comparisons(args):
    """(title, the two sides as (name, command), figures, environment) for each comparison asked
    for. The subject (Casement, or the new build) is the first side."""
    build = args.build
    calls = str(args.calls)
    site = f"http://127.0.0.1:{args.port}/"
    observer = [program(build, "bench_startup"), str(args.port)]
    sandboxed_env = {key: value for key, value in os.environ.items() if key != SANDBOX_OFF_VARIABLE}
    if args.a:
        names = ("B", "A")
        greet = [(name, [program(path, "bench_bridge"), calls, "0"])
                 for name, path in (("B", args.b), ("A", args.a))]
        startup = [(name, observer + [program(path, "orvanta-loopback")])
                   for name, path in (("B", args.b), ("A", args.a))]
    else:
        names = ("Casement", "floor")
        greet = [("Casement", [program(build, "bench_bridge"), calls, "0"]),
                 ("floor", [program(build, "bench_echo_floor"), calls]
                  + (["--sandbox"] if args.sandboxed_floor else []))]
        startup = [("Casement", observer + [program(build, "orvanta-loopback")]),
                   ("floor", observer + [program(build, "bench_window_floor"), site]
                    + (["--sandbox"] if args.sandboxed_floor else []))]
    chosen = []
    if args.only in (None, "greet"):
        chosen.append(("greet", greet, GREET_FIGURES, sandboxed_env))
    if args.only in (None, "startup"):
        chosen.append(("startup", startup, STARTUP_FIGURES, sandboxed_env))
    return names, chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="the build directory (holding bin/)")
    parser.add_argument("--pairs", type=int, default=7, help="pairs after the warm-up (default 7)")
    parser.add_argument("--calls", type=int, default=3000,
                        help="greet calls per run, sequential and again 16 in flight (default 3000)")
    parser.add_argument("--only", choices=["greet", "startup"], help="run one comparison only")
    parser.add_argument("--port", type=int, default=47321, help="the loopback site's port")
    parser.add_argument("--sandboxed-floor", action="store_true",
                        help="run the floor programs with the engine's sandbox on, as Casement runs")
    parser.add_argument("--a", metavar="PATH", help="the old build (or program): A")
    parser.add_argument("--b", metavar="PATH", help="the new build (or program): B")
    args = parser.parse_args()
    if bool(args.a) != bool(args.b):
        parser.error("--a and --b go together")
    if args.a and not args.only and (pathlib.Path(args.a).is_file() or pathlib.Path(args.b).is_file()):
        parser.error("--a and --b name programs: say which comparison with --only")
    if args.pairs < 1 or args.calls < 32:
        parser.error("at least one pair and 32 calls")
    if not os.environ.get("DISPLAY"):
        parser.error("no DISPLAY: run it under xvfb-run -a")

    names, chosen = comparisons(args)
    started = datetime.datetime.now(datetime.timezone.utc)
    load_before = os.getloadavg()
    print(f"{started:%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores, load average "
          f"{load_before[0]:.1f} at the start; {args.pairs} pairs after one warm-up run of each, "
          f"first of each pair alternating"
          + (f"; {args.calls} greet calls per run" if args.only != "startup" else "")
          + ("; the floor with the sandbox on" if args.sandboxed_floor and not args.a else ""))
    if args.a:
        print(f"A = {args.a}, B = {args.b}")
    for what, sides, figures, env in chosen:
        print(f"running {what}: {' / '.join(' '.join(command) for _, command in sides)}",
              file=sys.stderr, flush=True)
        try:
            results = interleave(sides, args.pairs, env)
        except (RunFailed, subprocess.TimeoutExpired) as failure:
            print(f"{what}: {failure}", file=sys.stderr)
            return 1
        for key, title, unit, higher_is_better in figures:
            # Programs of an older build may not print every figure.
            if any(key not in side for _, pair in results for side in pair.values()):
                continue
            print()
            print(table(title, unit, higher_is_better, key, names, results))
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
