#!/usr/bin/env python3
"""Writes the program's icon: one 256 x 256 image (PNG inside an .ico), a white "V" on the
panel's dark blue, drawn here so that no binary image lives in the repository."""

import struct
import sys
import zlib

SIZE = 256
BACKGROUND = (18, 32, 64, 255)
MARK = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
CORNER = 40
STROKE = 26


def inside_rounded_square(x, y):
    cx = min(max(x, CORNER), SIZE - 1 - CORNER)
    cy = min(max(y, CORNER), SIZE - 1 - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx, ay + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


def pixel(x, y):
    if not inside_rounded_square(x, y):
        return CLEAR
    left = distance_to_segment(x, y, 64, 60, 128, 200)
    right = distance_to_segment(x, y, 192, 60, 128, 200)
    if min(left, right) <= STROKE / 2:
        return MARK
    return BACKGROUND


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png_image():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + png_chunk(b"IEND", b""))


def main():
    image = png_image()
    directory = struct.pack("<HHH", 0, 1, 1)
    # Width and height 0 stand for 256.
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(image), 6 + 16)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main()
