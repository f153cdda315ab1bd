#!/usr/bin/env python3
"""Draws the program icon, a lens with a handle over a cream disc, as an RGBA PNG.

    make-icon.py OUT.png [SIZE]
"""
import math
import struct
import sys
import zlib

SAMPLES = 4  # per axis, for smooth edges


def colour_at(x, y, size):
    """RGBA of one sample point, in a 0..1 square."""
    cx, cy = 0.42, 0.42
    distance = math.hypot(x - cx, y - cy)
    # The handle: a thick segment from the rim towards the lower right corner.
    hx, hy = x - cx, y - cy
    along = (hx + hy) / math.sqrt(2)
    across = abs(hx - hy) / math.sqrt(2)
    if 0.30 < along < 0.70 and across < 0.07:
        return (60, 44, 30, 255)
    if distance < 0.27:
        # The glass: a magnified checker of the lens's own colours.
        cell = int(x * 10) + int(y * 10)
        return (255, 170, 255, 255) if cell % 2 else (255, 251, 240, 255)
    if distance < 0.33:
        return (33, 67, 5, 255)
    return (0, 0, 0, 0)


def main():
    out = sys.argv[1]
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = colour_at((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size, size)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3]
            if alpha:
                row += bytes([round(total[0] / alpha), round(total[1] / alpha), round(total[2] / alpha),
                              round(alpha / SAMPLES / SAMPLES)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
