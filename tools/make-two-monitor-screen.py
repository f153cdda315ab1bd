#!/usr/bin/env python3
"""Writes a desktop of two monitors side by side, as Lupix snapshots it. The left monitor shows the sample screen (400 x 240); the right one, smaller
(320 x 200), shows the sample's right-hand part; the strip below the right monitor, which no
monitor shows, is black. tools/make-gallery.sh renders the README's picture of a lens across
the seam from it.

    make-two-monitor-screen.py SAMPLE.ppm OUT.ppm
"""
import sys

LEFT_WIDTH, HEIGHT = 400, 240
RIGHT_WIDTH, RIGHT_HEIGHT = 320, 200
RIGHT_FROM = 80  # the sample's column that the right monitor starts with


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    header = data.split(b"\n", 3)
    width, height = (int(v) for v in header[1].split())
    assert header[0] == b"P6" and header[2] == b"255"
    return width, height, header[3]


def main():
    sample_path, out_path = sys.argv[1], sys.argv[2]
    width, height, pixels = read_ppm(sample_path)
    assert (width, height) == (LEFT_WIDTH, HEIGHT)
    total = LEFT_WIDTH + RIGHT_WIDTH
    rows = []
    for y in range(HEIGHT):
        left = pixels[3 * y * width:3 * (y + 1) * width]
        if y < RIGHT_HEIGHT:
            right = pixels[3 * (y * width + RIGHT_FROM):3 * (y * width + RIGHT_FROM + RIGHT_WIDTH)]
        else:
            right = bytes(3 * RIGHT_WIDTH)
        rows.append(left + right)
    with open(out_path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (total, HEIGHT))
        f.write(b"".join(rows))


if __name__ == "__main__":
    main()
