#!/usr/bin/env python3
"""The leak attribution on real LeakSanitizer records: the engine's own allocation made while we
create a web view is accepted; a leak in our command handler, which runs inside the engine's signal
emission, is reported."""

import contextlib
import io
import pathlib
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import attribute_leaks  # noqa: E402

OWNERS = str(HERE / "engine-owners.txt")
FIXTURES = HERE / "fixtures"


def attribute(*reports):
    output = io.StringIO()
    with contextlib.redirect_stdout(output):
        status = attribute_leaks.main(["attribute_leaks.py", OWNERS, *map(str, reports)])
    return status, output.getvalue()


class Attribution(unittest.TestCase):
    def test_engine_allocation_under_our_call_is_the_engines(self):
        status, output = attribute(FIXTURES / "engine_leak.txt")
        self.assertEqual(status, 0, output)
        self.assertIn("136 bytes  libjavascriptcoregtk-4.1.so", output)

    def test_leak_in_our_handler_under_the_engine_is_reported(self):
        status, output = attribute(FIXTURES / "engine_leak.txt", FIXTURES / "handler_leak.txt")
        self.assertEqual(status, 1)
        self.assertIn("owned by operator() (/src/vintrel/tests/e2e/bridge_test.cpp)", output)
        self.assertIn("1 leak(s) outside the engine and GTK in 2 report(s)", output)


if __name__ == "__main__":
    unittest.main()
