#!/usr/bin/env python3
"""Checks the Debian package as a user gets it: its control fields, lintian, the desktop files'
validators, and the installed program itself. The package is unpacked into a scratch root
(dpkg -x) and the executable started from there on the display (run under xvfb-run): it must
find everything it needs in the installed tree, so a file the install rules miss fails here.

usage: package_test.py <package.deb>"""
import configparser
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_display import wait_for, x  # noqa: E402
import xml.etree.ElementTree as ElementTree

PACKAGE = sys.argv[1] if len(sys.argv) > 1 else ""
# The validators' verdict, as the build tree's own test reads it.
VALIDATE = os.path.join(os.path.dirname(__file__), "../contextgen/desktop_files_valid.sh")


def run(*args, timeout=300):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(PACKAGE):
            raise AssertionError(f"no package at {PACKAGE!r}")
        cls.root = tempfile.mkdtemp(prefix="vintrel-root-")
        cls.addClassCleanup(shutil.rmtree, cls.root)
        unpacked = run("dpkg-deb", "-x", PACKAGE, cls.root)
        if unpacked.returncode != 0:
            raise AssertionError(unpacked.stderr)
        cls.control = {}
        for field in ("Package", "Version", "Depends", "Recommends"):
            cls.control[field] = run("dpkg-deb", "-f", PACKAGE, field).stdout.strip()
        entries = glob.glob(os.path.join(cls.root, "usr/share/applications/*.desktop"))
        if len(entries) != 1:
            raise AssertionError(f"expected one desktop entry, found {entries}")
        cls.desktop_file = entries[0]
        cls.app_id = os.path.basename(cls.desktop_file).removesuffix(".desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(cls.desktop_file, encoding="utf-8")
        cls.entry = entry["Desktop Entry"]

    def installed(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def test_dependencies_come_from_the_binaries(self):
        # dpkg-shlibdeps finds the engine and GTK from what the binaries link.
        depends = self.control["Depends"]
        for library in ("libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"):
            self.assertIn(library, depends)
        self.assertEqual(self.control["Recommends"],
                         "bubblewrap, xdg-dbus-proxy, hunspell-en-us | hunspell-dictionary")

    def test_lintian_finds_no_error(self):
        result = run("lintian", "--fail-on", "error", "--tag-display-limit", "0", PACKAGE, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_desktop_files_pass_their_validators(self):
        result = run("bash", VALIDATE, self.installed("/usr/share"), self.app_id)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_what_the_entries_name_is_installed(self):
        self.assertTrue(os.access(self.installed("/usr/bin/" + self.entry["Exec"].split()[0]), os.X_OK))
        self.assertEqual(self.entry["StartupWMClass"], self.app_id)
        icons = glob.glob(self.installed(f"/usr/share/icons/hicolor/*/apps/{self.entry['Icon']}.png"))
        self.assertIn(self.installed(f"/usr/share/icons/hicolor/256x256/apps/{self.app_id}.png"), icons)
        metainfo = ElementTree.parse(self.installed(f"/usr/share/metainfo/{self.app_id}.metainfo.xml"))
        self.assertEqual(metainfo.findtext("launchable"), os.path.basename(self.desktop_file))
        self.assertEqual(metainfo.find("releases/release").get("version"), self.control["Version"])
        copyright_file = self.installed(f"/usr/share/doc/{self.control['Package']}/copyright")
        with open(copyright_file, encoding="utf-8") as text:
            self.assertIn("License: Expat", text.read())

    def test_binaries_are_stripped(self):
        for binary in glob.glob(self.installed("/usr/bin/*")) + glob.glob(
                self.installed("/usr/lib/**/*.so"), recursive=True):
            sections = run("readelf", "-S", "-W", binary).stdout
            self.assertNotIn(".debug_info", sections, binary)
            self.assertIn(".gnu_debuglink", sections, binary)

    def test_installed_program_shows_its_window(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("no display")
        executable = self.installed("/usr/bin/" + self.entry["Exec"].split()[0])
        process = subprocess.Popen([executable], stderr=subprocess.PIPE, text=True)
        try:
            windows = wait_for(lambda: process.poll() is None and x(
                "xdotool", "search", "--onlyvisible", "--pid", str(process.pid)).split(), timeout=30)
            if not windows:
                process.kill()
                self.fail(f"no window; status {process.wait()}: {process.stderr.read()}")
            self.assertEqual(len(windows), 1, windows)
            window = windows[0]
            self.assertEqual(x("xprop", "-id", window, "WM_WINDOW_ROLE"),
                             'WM_WINDOW_ROLE(STRING) = "main"')
            self.assertEqual(x("xprop", "-id", window, "WM_CLASS"),
                             f'WM_CLASS(STRING) = "{self.app_id}", "{self.app_id}"')
        finally:
            process.terminate()
            process.communicate(timeout=10)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
