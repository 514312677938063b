#!/usr/bin/env python3
"""Checks the committed icon files against the drawing script.

Run from the repository root: python3 tools/icons/test_icons.py
The PNG reader here is written separately from the writer so that it catches
faults in filtering, chunk framing and container offsets.
"""

import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import draw_icons  # noqa: E402

ICONS = HERE.parent.parent / "host" / "icons"
NAMES = ("32x32.png", "icon.png", "icon.ico", "installer_icon.ico", "installer_icon.icns")
ORANGE = (242, 115, 39)


def decode_png(data):
    """Return (width, height, chunk kinds, RGBA bytes) of an 8-bit RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, kinds, idat = 8, [], b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) & 0xFFFFFFFF == crc, f"bad CRC in {kind!r}"
        kinds.append(kind)
        if kind == b"IHDR":
            width, height, depth, ctype, comp, filt, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, ctype, comp, filt, interlace) == (8, 6, 0, 0, 0), "not plain RGBA8"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    assert len(raw) == height * (stride + 1), "wrong amount of image data"
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ftype == 0:
                pred = 0
            elif ftype == 1:
                pred = a
            elif ftype == 2:
                pred = b
            elif ftype == 3:
                pred = (a + b) // 2
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            else:
                raise AssertionError(f"bad filter type {ftype}")
            line[i] = (line[i] + pred) & 0xFF
        out += line
        prev = line
    return width, height, kinds, bytes(out)


def filter_fixture(size):
    """RGBA rows built so that each of the five PNG filters is the cheapest somewhere."""
    stride = size * 4
    rows, prev = [], bytes(stride)

    def predicted(predict):
        row = bytearray(stride)
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            c = prev[i - 4] if i >= 4 else 0
            # The first pixel is free so that the row does not settle on one neighbour.
            row[i] = predict(a, prev[i], c) if i >= 4 else (prev[i] + 101) & 0xFF
        return bytes(row)

    for y in range(size):
        kind = y % 7
        if kind in (0, 2):  # noise, so the next row's prediction is not trivial
            row = bytes(zlib.crc32(bytes((y, i))) & 0xFF for i in range(stride))
        elif kind == 1:
            row = predicted(lambda a, b, c: (a + b) >> 1)
        elif kind == 3:
            row = predicted(lambda a, b, c: min((abs(b - c), 0, a), (abs(a - c), 1, b),
                                                (abs(a + b - 2 * c), 2, c))[2])
        elif kind == 4:
            row = bytes(stride)
        elif kind == 5:
            row = bytes((7 * i) & 0xFF for i in range(stride))
        else:
            row = bytes((p + 3) & 0xFF for p in prev)
        rows.append(row)
        prev = row
    return b"".join(rows)


def pixel(rgba, width, x, y):
    i = (y * width + x) * 4
    return tuple(rgba[i:i + 4])


# The centres as given for the 256 grid, written out rather than taken from the script.
CENTRES_256 = ((127.5, 38), (35.6, 106.4), (219.4, 106.4), (66.2, 217), (188.8, 217))


def scaled_centres(size):
    s = size / 256
    return [(round((cx + 0.5) * s - 0.5), round((cy + 0.5) * s - 0.5)) for cx, cy in CENTRES_256]


class PictureTest(unittest.TestCase):
    def check_picture(self, png, size):
        width, height, kinds, rgba = decode_png(png)
        self.assertEqual((width, height), (size, size))
        self.assertEqual(kinds, [b"IHDR", b"IDAT", b"IEND"])
        self.assertEqual(len(rgba), size * size * 4)
        for x, y in scaled_centres(size):
            self.assertEqual(pixel(rgba, size, x, y), ORANGE + (255,), (size, x, y))
        for x, y in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1),
                     (size // 2, size // 2)):
            self.assertEqual(pixel(rgba, size, x, y), (0, 0, 0, 0), (size, x, y))
        soft = 0
        for y in range(size):
            for x in range(size):
                p = pixel(rgba, size, x, y)
                if p[3] == 0:
                    self.assertEqual(p, (0, 0, 0, 0), (size, x, y))
                else:
                    self.assertEqual(p[:3], ORANGE, (size, x, y))
                    soft += p[3] < 255
                # The pentagon stands upright: left and right halves mirror.
                self.assertEqual(p, pixel(rgba, size, size - 1 - x, y), (size, x, y))
        self.assertGreater(soft, 0, "edges are not softened")
        return rgba

    def test_icon_png(self):
        rgba = self.check_picture((ICONS / "icon.png").read_bytes(), 256)
        self.assertEqual(len(rgba), 262144)
        # Discs are about 72 px across: count the opaque run through the top disc.
        row = [pixel(rgba, 256, x, 38)[3] for x in range(256)]
        self.assertIn(sum(a == 255 for a in row), range(70, 75))

    def test_32x32_png(self):
        self.check_picture((ICONS / "32x32.png").read_bytes(), 32)

    def test_matches_imagemagick(self):
        convert = shutil.which("convert")
        if convert is None:
            self.skipTest("ImageMagick not installed")
        ours = decode_png((ICONS / "icon.png").read_bytes())[3]
        theirs = subprocess.run([convert, str(ICONS / "icon.png"), "-depth", "8", "RGBA:-"],
                                check=True, capture_output=True).stdout
        self.assertEqual(ours, theirs)

    def test_png_round_trip_through_every_filter(self):
        pixels = filter_fixture(16)
        png = draw_icons.encode_png(pixels, 16)
        raw = zlib.decompress(png[8 + 25 + 8:-12 - 4])
        self.assertEqual({raw[y * 65] for y in range(16)}, {0, 1, 2, 3, 4})
        self.assertEqual(decode_png(png)[3], pixels)

    def test_overlap_keeps_larger_coverage(self):
        # Discs at x = 100 and 140 (offsets from 127.5) overlap; draw order must not matter.
        pair = ((-27.5, 128.0), (12.5, 128.0))
        forward = draw_icons.draw(256, pair)
        backward = draw_icons.draw(256, pair[::-1])
        self.assertEqual(forward, backward)
        # (136, 128) sits on the first disc's soft edge but deep inside the second.
        self.assertEqual(pixel(forward, 256, 136, 128), ORANGE + (255,))


class ContainerTest(unittest.TestCase):
    def test_ico(self):
        data = (ICONS / "icon.ico").read_bytes()
        self.assertEqual(data, (ICONS / "installer_icon.ico").read_bytes())
        reserved, kind, count = struct.unpack("<HHH", data[:6])
        self.assertEqual((reserved, kind, count), (0, 1, 6))
        sizes, end = [], 6 + 16 * count
        for n in range(count):
            w, h, colours, res, planes, bpp, length, offset = struct.unpack(
                "<BBBBHHII", data[6 + 16 * n:22 + 16 * n])
            size = w or 256
            self.assertEqual((h or 256, colours, res, planes, bpp), (size, 0, 0, 1, 32))
            self.assertEqual(offset, end, "entries must follow one another")
            png = data[offset:offset + length]
            self.assertEqual(decode_png(png)[:2], (size, size))
            if size == 256:
                self.assertEqual(png, (ICONS / "icon.png").read_bytes())
            sizes.append(size)
            end = offset + length
        self.assertEqual(end, len(data))
        self.assertEqual(sizes, [16, 24, 32, 48, 64, 256])

    def test_icns(self):
        data = (ICONS / "installer_icon.icns").read_bytes()
        self.assertEqual(data[:4], b"icns")
        self.assertEqual(struct.unpack(">I", data[4:8])[0], len(data))
        pos, found = 8, []
        while pos < len(data):
            kind = data[pos:pos + 4]
            (length,) = struct.unpack(">I", data[pos + 4:pos + 8])
            self.assertGreater(length, 8)
            width, height, _, _ = decode_png(data[pos + 8:pos + length])
            self.assertEqual(width, height)
            found.append((kind, width))
            pos += length
        self.assertEqual(pos, len(data))
        self.assertEqual(found, [(b"ic07", 128), (b"ic08", 256), (b"ic09", 512)])


class RegenerateTest(unittest.TestCase):
    def test_committed_files_are_what_the_script_draws(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = draw_icons.build(Path(tmp) / "a")
            second = draw_icons.build(Path(tmp) / "b")
        self.assertEqual(sorted(first), sorted(NAMES))
        for name in NAMES:
            self.assertEqual(first[name], second[name], f"{name} differs between runs")
            self.assertEqual(first[name], (ICONS / name).read_bytes(), f"{name} is stale")


if __name__ == "__main__":
    unittest.main()
