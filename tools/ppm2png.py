#!/usr/bin/env python3
"""Converts binary PPM images to PNG, optionally enlarged by a whole factor (pixel blocks).

    ppm2png.py [--scale N] IN.ppm OUT.png
"""
import struct
import sys
import zlib


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 2
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            while data[at:at + 1] != b"\n":
                at += 1
            continue
        start = at
        while data[at:at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height, _ = fields
    return width, height, data[at + 1:at + 1 + width * height * 3]


def write_png(path, width, height, rgb, scale=1):
    rows = []
    for y in range(height):
        row = rgb[y * width * 3:(y + 1) * width * 3]
        if scale > 1:
            row = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(width))
        rows.extend([b"\x00" + row] * scale)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(arguments):
    scale = 1
    if arguments[:1] == ["--scale"]:
        scale = int(arguments[1])
        arguments = arguments[2:]
    source, target = arguments
    width, height, rgb = read_ppm(source)
    write_png(target, width, height, rgb, scale)


if __name__ == "__main__":
    main(sys.argv[1:])
