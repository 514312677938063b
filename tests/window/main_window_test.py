#!/usr/bin/env python3
"""Starts the product pointed at a loopback site and checks, from outside the process, the one
window it shows and where its first navigation goes. Needs a display (run under xvfb-run).

The site listens on a port the system chooses before the product starts, and the product's test
host reads its address from VINTREL_LOOPBACK_SITE."""
import http.server
import os
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_display import wait_for, x  # noqa: E402

EXECUTABLE = sys.argv[1] if len(sys.argv) > 1 else "orvanta-loopback"
LOADED = "/loaded"


class Site(http.server.BaseHTTPRequestHandler):
    requests = []
    # Set when the page says it has loaded: by then the product has made every window it makes
    # at start-up and any navigation of its own would have replaced the page.
    loaded = threading.Event()

    def do_GET(self):
        Site.requests.append((self.path, self.headers.get("Host")))
        if self.path == LOADED:
            Site.loaded.set()
        body = (b"<!doctype html><title>community</title><p>community site</p>"
                b"<script>addEventListener('load', () => fetch('" + LOADED.encode() + b"'))</script>")
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class MainWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY"):
            raise unittest.SkipTest("no display")
        # Port 0: the system picks a free one, and the server holds it before the product starts.
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
        cls.port = cls.server.server_address[1]
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.addClassCleanup(cls.server.shutdown)
        site = f"http://127.0.0.1:{cls.port}/"
        cls.process = subprocess.Popen([EXECUTABLE], stderr=subprocess.PIPE,
                                       env=dict(os.environ, VINTREL_LOOPBACK_SITE=site))
        # Cleanups run even when the rest of the set-up fails.
        cls.addClassCleanup(cls.process.wait, timeout=10)
        cls.addClassCleanup(cls.process.terminate)
        cls.windows = wait_for(lambda: x("xdotool", "search", "--onlyvisible", "--pid",
                                         str(cls.process.pid)).split())
        if not Site.loaded.wait(timeout=20):
            raise AssertionError(f"the site's page never finished loading; requests: {Site.requests}")

    def test_exactly_one_window_labelled_main(self):
        windows = x("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)).split()
        self.assertEqual(len(windows), 1, windows)
        self.assertEqual(x("xprop", "-id", windows[0], "WM_WINDOW_ROLE"),
                         'WM_WINDOW_ROLE(STRING) = "main"')

    def test_title_and_size(self):
        window = self.windows[0]
        self.assertEqual(x("xdotool", "getwindowname", window), "Vintrel")
        self.assertIn("Geometry: 1280x800", x("xdotool", "getwindowgeometry", window))

    def test_class_is_the_identifier(self):
        # The installed desktop entry's StartupWMClass names it.
        self.assertEqual(x("xprop", "-id", self.windows[0], "WM_CLASS"),
                         'WM_CLASS(STRING) = "io.vintrel", "io.vintrel"')

    def test_window_icon_is_the_default_icon(self):
        icon = x("xprop", "-id", self.windows[0], "-notype", "32c", "_NET_WM_ICON")
        # Width and height lead the property: 256 by 256 pixels.
        self.assertTrue(icon.startswith("_NET_WM_ICON = 256, 256,"), icon[:80])

    def test_first_navigation_goes_to_the_site_unchanged(self):
        self.assertGreaterEqual(len(Site.requests), 1)
        self.assertEqual(Site.requests[0], ("/", f"127.0.0.1:{self.port}"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
