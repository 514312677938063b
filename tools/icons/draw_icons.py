#!/usr/bin/env python3
"""Draw Vintrel's icon files: five orange discs on the corners of a pentagon.

Usage: python3 tools/icons/draw_icons.py host/icons

Every size is drawn directly (no resampling) and written with the standard
library only, so the output bytes are the same on every run.
"""

import math
import struct
import sys
import zlib
from pathlib import Path

COLOUR = (242, 115, 39)
DESIGN_SIZE = 256
RADIUS = 36.0
# Disc centres on the 256 grid in pixel-index coordinates (pixel i has its
# centre at i): (127.5, 38), (35.6, 106.4), (219.4, 106.4), (66.2, 217),
# (188.8, 217). The pentagon stands on its base, so x is kept as an offset from
# the mirror line x = 127.5; negating an offset is exact in floating point,
# which keeps the two halves of every rendering identical bit for bit.
CENTRES = (
    (0.0, 38.0),
    (-91.9, 106.4),
    (91.9, 106.4),
    (-61.3, 217.0),
    (61.3, 217.0),
)

ICO_SIZES = (16, 24, 32, 48, 64, 256)
ICNS_ENTRIES = ((b"ic07", 128), (b"ic08", 256), (b"ic09", 512))


def draw(size, centres=CENTRES):
    """Return `size` x `size` RGBA rows (straight alpha) as one bytes object.

    `centres` are (x offset from the mirror line, y) on the 256 grid.
    """
    scale = size / DESIGN_SIZE
    mid = (size - 1) / 2
    # Scale about pixel edges (pixel i spans [i, i+1)), not pixel centres, so
    # the picture stays centred at every size.
    discs = [(ox * scale, (cy + 0.5) * scale - 0.5) for ox, cy in centres]
    radius = RADIUS * scale
    r, g, b = COLOUR
    out = bytearray(size * size * 4)
    for ox, cy in discs:
        x0 = max(0, math.floor(mid + ox - radius - 1))
        x1 = min(size - 1, math.ceil(mid + ox + radius + 1))
        y0 = max(0, math.floor(cy - radius - 1))
        y1 = min(size - 1, math.ceil(cy + radius + 1))
        for y in range(y0, y1 + 1):
            dy = y - cy
            row = y * size * 4
            for x in range(x0, x1 + 1):
                dx = (x - mid) - ox
                # Approximate area coverage: one pixel of ramp across the edge.
                coverage = radius + 0.5 - math.sqrt(dx * dx + dy * dy)
                if coverage <= 0.0:
                    continue
                alpha = 255 if coverage >= 1.0 else int(coverage * 255.0 + 0.5)
                i = row + x * 4
                # Overlapping discs keep the larger coverage.
                if alpha > out[i + 3]:
                    out[i:i + 4] = bytes((r, g, b, alpha))
    return bytes(out)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(pixels, size):
    """Choose a PNG filter per row by the minimum-sum-of-absolutes rule."""
    stride = size * 4
    prev = bytes(stride)
    out = bytearray()
    for y in range(size):
        cur = pixels[y * stride:(y + 1) * stride]
        left = bytes(4) + cur[:-4]
        up_left = bytes(4) + prev[:-4]
        candidates = (
            cur,
            bytes((c - a) & 0xFF for c, a in zip(cur, left)),
            bytes((c - u) & 0xFF for c, u in zip(cur, prev)),
            bytes((c - ((a + u) >> 1)) & 0xFF for c, a, u in zip(cur, left, prev)),
            bytes((c - _paeth(a, u, ul)) & 0xFF
                  for c, a, u, ul in zip(cur, left, prev, up_left)),
        )
        costs = [sum(v if v < 128 else 256 - v for v in row) for row in candidates]
        best = costs.index(min(costs))
        out.append(best)
        out += candidates[best]
        prev = cur
    return bytes(out)


def _chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data
            + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png(pixels, size):
    """RGBA, bit depth 8, no ancillary chunks, so the bytes never vary."""
    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    idat = zlib.compress(_filter_rows(pixels, size), 9)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr)
            + _chunk(b"IDAT", idat) + _chunk(b"IEND", b""))


def encode_ico(images):
    """`images` is a list of (size, png bytes); entries hold the PNGs as-is."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = bytearray()
    for size, png in images:
        side = 0 if size >= 256 else size  # 0 stands for 256 in the directory
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return header + bytes(entries) + b"".join(png for _, png in images)


def encode_icns(entries):
    """`entries` is a list of (type code, png bytes)."""
    body = b"".join(kind + struct.pack(">I", 8 + len(png)) + png for kind, png in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def build(out_dir):
    out_dir = Path(out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    sizes = sorted(set(ICO_SIZES) | {32} | {size for _, size in ICNS_ENTRIES})
    pngs = {size: encode_png(draw(size), size) for size in sizes}
    ico = encode_ico([(size, pngs[size]) for size in ICO_SIZES])
    files = {
        "32x32.png": pngs[32],
        "icon.png": pngs[256],
        "icon.ico": ico,
        "installer_icon.ico": ico,
        "installer_icon.icns": encode_icns([(kind, pngs[size]) for kind, size in ICNS_ENTRIES]),
    }
    for name, data in files.items():
        (out_dir / name).write_bytes(data)
    return files


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} OUTPUT_DIR", file=sys.stderr)
        return 2
    for name, data in build(argv[1]).items():
        print(f"{name}: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
