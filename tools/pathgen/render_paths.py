#!/usr/bin/env python3
"""Draws the six tables of waves/path_tables.h into one PNG, to look at their shapes.

Each path gets a 640x480 panel (the screen, with the HUD band shaded); the line fades from blue
at the first point to red at the last, and every 25th point is a white square.
Run from the repository root: python3 tools/pathgen/render_paths.py out.png
"""

import os
import re
import struct
import sys
import zlib

W, H = 640, 480
COLS, ROWS = 2, 3
GAP = 8


def read_tables(path):
    text = open(path).read()
    tables = {}
    for name, body in re.findall(r"(path_\d)\{\{(.*?)\}\};", text, re.S):
        body = re.sub(r"//[^\n]*", "", body)
        pts = [(int(x), int(y)) for x, y in re.findall(r"\{\s*(-?\d+),\s*(-?\d+)\}", body)]
        tables[name] = pts[:-1]  # drop the end marker
    return tables


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(pixels[y * width * 3:(y + 1) * width * 3])
                   for y in range(height))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else "paths.png"
    tables = read_tables(os.path.join(root, "waves", "path_tables.h"))
    width = COLS * W + (COLS - 1) * GAP
    height = ROWS * H + (ROWS - 1) * GAP
    img = bytearray([90] * (width * height * 3))

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < height:
            o = (y * width + x) * 3
            img[o:o + 3] = bytes(c)

    for n, name in enumerate(sorted(tables)):
        ox = (n % COLS) * (W + GAP)
        oy = (n // COLS) * (H + GAP)
        for y in range(H):
            for x in range(W):
                put(ox + x, oy + y, (40, 40, 40) if y < 62 else (0, 0, 0))
        pts = tables[name]
        for i, (a, b) in enumerate(zip(pts, pts[1:])):
            f = i / max(len(pts) - 2, 1)
            c = (int(255 * f), 60, int(255 * (1 - f)))
            steps = max(abs(b[0] - a[0]), abs(b[1] - a[1]), 1)
            for s in range(steps + 1):
                x = a[0] + (b[0] - a[0]) * s // steps
                y = a[1] + (b[1] - a[1]) * s // steps
                if 0 <= x < W and 0 <= y < H:
                    put(ox + x, oy + y, c)
        for i, (x, y) in enumerate(pts):
            if i % 25 == 0 or i == len(pts) - 1:
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        if 0 <= x + dx < W and 0 <= y + dy < H:
                            put(ox + x + dx, oy + y + dy, (255, 255, 255))
    write_png(out, width, height, img)
    print("wrote", out)


if __name__ == "__main__":
    main()
