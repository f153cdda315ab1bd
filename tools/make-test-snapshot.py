#!/usr/bin/env python3
"""Writes the snapshot the golden lens pictures are rendered from (tests/golden/snapshot.ppm).

Every region of it exposes a different fault: smooth gradients show resampling errors, the
1-pixel checkerboard shows a pixel picked one off, thin lines show lost or repeated columns
and rows, coloured blocks show swapped channels, and a patch of the perma window's key
colour shows what becomes see-through.
"""
import sys

WIDTH, HEIGHT = 96, 72
KEY = (33, 67, 5)


def pixel(x, y):
    if y < 24:  # gradients: red across, green down, blue diagonal
        return (x * 255 // (WIDTH - 1), y * 10, (x + y) * 2 % 256)
    if y < 48 and x < 48:  # 1-pixel checkerboard in two colours
        return (250, 240, 20) if (x + y) % 2 else (10, 20, 200)
    if y < 48:  # thin lines: every 5th column and every 4th row
        if x % 5 == 0:
            return (0, 0, 0)
        if y % 4 == 0:
            return (255, 0, 255)
        return (255, 255, 255)
    if 60 <= y < 66 and 40 <= x < 46:
        return KEY
    blocks = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (128, 64, 32)]
    return blocks[(x // 16) % len(blocks)] if (y // 8) % 2 == 0 else blocks[(x // 16 + 3) % len(blocks)]


def main(path):
    data = bytearray(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
    for y in range(HEIGHT):
        for x in range(WIDTH):
            data += bytes(pixel(x, y))
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/golden/snapshot.ppm")
