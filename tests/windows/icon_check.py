#!/usr/bin/env python3
"""The icon a window carries under wine against the program's own .ico.

  icon_check.py ICON.ico XPROP_OUTPUT

XPROP_OUTPUT is what `xprop -id W -notype _NET_WM_ICON` printed: images of width, height and
width x height 0xAARRGGBB pixels. Every image there must be, pixel for pixel, the image of the
same size in the .ico (32-bit, as the art generator writes them; see-through pixels compared as
see-through whatever their colour). Prints the sizes compared; status 1 on a difference or when
the window has no icon.
"""
import re
import struct
import sys


def ico_images(path):
    """{size: [0xAARRGGBB, ...] top to bottom} of a .ico of 32-bit bitmaps."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack("<HHH", data[:6])
    if kind != 1:
        raise ValueError("%s: not an icon file" % path)
    images = {}
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i : 22 + 16 * i])
        w = w or 256
        header_size, dib_w, dib_h, _, dib_bits = struct.unpack("<IiiHH", data[offset : offset + 16])
        if dib_bits != 32 or dib_w != w or dib_h != 2 * w:
            raise ValueError("%s: the %d px image is not a 32-bit bitmap" % (path, w))
        start = offset + header_size
        rows = []
        for y in range(w):
            row = struct.unpack("<%dI" % w, data[start + y * w * 4 : start + (y + 1) * w * 4])
            rows.append(list(row))
        rows.reverse()  # bottom up in the file
        images[w] = [p for row in rows for p in row]
    return images


def window_images(text):
    numbers = [int(n, 0) for n in re.findall(r"0x[0-9a-fA-F]+|\d+", text.split("=", 1)[-1])]
    images = {}
    i = 0
    while i + 2 <= len(numbers):
        w, h = numbers[i], numbers[i + 1]
        if w <= 0 or w != h or i + 2 + w * h > len(numbers):
            break
        images[w] = numbers[i + 2 : i + 2 + w * h]
        i += 2 + w * h
    return images


def seen(pixel):
    return pixel if pixel >> 24 else 0


def main(args):
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    ico = ico_images(args[0])
    with open(args[1]) as f:
        shown = window_images(f.read())
    if not shown:
        print("the window has no _NET_WM_ICON")
        return 1
    for size, pixels in sorted(shown.items()):
        if size not in ico:
            print("the window carries a %d px icon the program does not have" % size)
            return 1
        if [seen(p) for p in pixels] != [seen(p) for p in ico[size]]:
            print("the window's %d px icon is not the program's" % size)
            return 1
    print("the window carries the program's icon at %s px" % ", ".join(str(s) for s in sorted(shown)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
