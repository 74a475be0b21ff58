#!/usr/bin/env python3
"""Pictures for the Windows tests, with nothing but Python's own library.

  pages.py png SHOT.xwd OUT.png             the screenshot as a PNG, to look at
  pages.py match SHOT.xwd X Y FRAMES_DIR    which of the replay tool's frames (640x480 palette
                                            PNGs) the page at (X, Y) of the screenshot shows,
                                            pixel for pixel; status 1 when none does
  pages.py page SHOT.xwd X Y OUT.png        the page at (X, Y) of the screenshot as a PNG; prints
                                            its mean brightness (0 to 255), and its top 60 rows'
                                            (the frame's panel)
  Add --packed before the command to read the screenshot as wine writes it on a 24-bit Xvfb
  (3 bytes a pixel).
"""
import os
import struct
import sys
import zlib


def read_xwd(path, packed=False):
    """A 24-bit ZPixmap dump of xwd, 4 bytes a pixel: (width, height, RGB bytes). With packed, each
    row is read as pixels of 3 bytes instead, as wine writes them on a server of this depth (it
    takes the depth for the size of a pixel): the screen's left three quarters then hold the
    whole screen as wine drew it."""
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, version, pixmap_format, depth, width, height = header[:6]
    byte_order, bytes_per_line, ncolors = header[7], header[12], header[19]
    # Xvfb's depth 24 says 24 bits a pixel, but keeps each in 4 bytes.
    if version != 7 or pixmap_format != 2 or depth != 24 or bytes_per_line < width * 4:
        raise ValueError("%s: not a 24-bit ZPixmap xwd dump of 4 bytes a pixel" % path)
    if byte_order != 0:
        raise ValueError("%s: not in LSBFirst order" % path)
    start = header_size + ncolors * 12
    size = 3 if packed else 4
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[start + y * bytes_per_line : start + y * bytes_per_line + width * size]
        row = row.ljust(width * size, b"\0")
        out = y * width * 3
        # B G R (x) in memory
        rgb[out : out + width * 3 : 3] = row[2::size]
        rgb[out + 1 : out + width * 3 : 3] = row[1::size]
        rgb[out + 2 : out + width * 3 : 3] = row[0::size]
    return width, height, bytes(rgb)


def unfilter(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray(height * stride)
    prev = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1 : pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride : (y + 1) * stride] = line
        prev = line
    return bytes(out)


def read_png(path):
    """An 8-bit palette or RGB PNG: (width, height, RGB bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 8
    idat = b""
    palette = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, bit_depth, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if bit_depth != 8 or colour_type not in (2, 3):
        raise ValueError("%s: not an 8-bit palette or RGB PNG" % path)
    bpp = 1 if colour_type == 3 else 3
    pixels = unfilter(zlib.decompress(idat), width, height, bpp)
    if colour_type == 3:
        pixels = b"".join(palette[i * 3 : i * 3 + 3] for i in pixels)
    return width, height, pixels


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(b"\0" + rgb[y * width * 3 : (y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
        f.write(chunk(b"IEND", b""))


def crop(width, rgb, x, y, w, h):
    return b"".join(rgb[((y + row) * width + x) * 3 : ((y + row) * width + x + w) * 3] for row in range(h))


def main(args):
    packed = bool(args) and args[0] == "--packed"
    if packed:
        args = args[1:]
    if len(args) == 3 and args[0] == "png":
        width, height, rgb = read_xwd(args[1], packed)
        write_png(args[2], width, height, rgb)
        return 0
    if len(args) == 5 and args[0] == "match":
        width, height, rgb = read_xwd(args[1], packed)
        page = crop(width, rgb, int(args[2]), int(args[3]), 640, 480)
        frames = sorted(f for f in os.listdir(args[4]) if f.endswith(".png"))
        for name in frames:
            w, h, frame = read_png(os.path.join(args[4], name))
            if (w, h) == (640, 480) and frame == page:
                print(name)
                return 0
        print("none of %d frames matches the page" % len(frames))
        return 1
    if len(args) == 5 and args[0] == "page":
        width, height, rgb = read_xwd(args[1], packed)
        page = crop(width, rgb, int(args[2]), int(args[3]), 640, 480)
        write_png(args[4], 640, 480, page)
        panel = page[: 640 * 60 * 3]
        print("%.1f %.1f" % (sum(page) / len(page), sum(panel) / len(panel)))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
