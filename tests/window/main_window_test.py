#!/usr/bin/env python3
"""Starts the product pointed at a loopback site and checks, from outside the process, the one
window it shows and where its first navigation goes. Needs a display (run under xvfb-run)."""
import http.server
import os
import subprocess
import sys
import threading
import time
import unittest

EXECUTABLE = sys.argv[1] if len(sys.argv) > 1 else "orvanta-loopback"
PORT = int(sys.argv[2]) if len(sys.argv) > 2 else 47321


class Site(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):
        Site.requests.append((self.path, self.headers.get("Host")))
        body = b"<!doctype html><title>community</title><p>community site</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def x(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout.strip()


def wait_for(predicate, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    return predicate()


class MainWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise unittest.SkipTest("no display")
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Site)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.process = subprocess.Popen([EXECUTABLE], stderr=subprocess.PIPE)
        cls.windows = wait_for(lambda: x("xdotool", "search", "--onlyvisible", "--pid",
                                         str(cls.process.pid)).split())
        wait_for(lambda: Site.requests)
        time.sleep(1.0)  # room for a second window or navigation to show up, were there one

    @classmethod
    def tearDownClass(cls):
        cls.process.terminate()
        cls.process.wait(timeout=10)
        cls.server.shutdown()

    def test_exactly_one_window_labelled_main(self):
        windows = x("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)).split()
        self.assertEqual(len(windows), 1, windows)
        self.assertEqual(x("xprop", "-id", windows[0], "WM_WINDOW_ROLE"),
                         'WM_WINDOW_ROLE(STRING) = "main"')

    def test_title_and_size(self):
        window = self.windows[0]
        self.assertEqual(x("xdotool", "getwindowname", window), "Vintrel")
        self.assertIn("Geometry: 1280x800", x("xdotool", "getwindowgeometry", window))

    def test_window_icon_is_the_default_icon(self):
        icon = x("xprop", "-id", self.windows[0], "-notype", "32c", "_NET_WM_ICON")
        # Width and height lead the property: 256 by 256 pixels.
        self.assertTrue(icon.startswith("_NET_WM_ICON = 256, 256,"), icon[:80])

    def test_first_navigation_goes_to_the_site_unchanged(self):
        self.assertGreaterEqual(len(Site.requests), 1)
        self.assertEqual(Site.requests[0], ("/", f"127.0.0.1:{PORT}"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
