#!/usr/bin/env python3
"""Draws the program's artwork as RGBA PNG files into a folder (resources/ by default):

    lupix.png         the program icon, a lens with a handle (256 x 256)
    icons/hicolor/NxN/apps/lupix.png
                      the same icon at the smaller sizes desktops use (16 to 128)
    about-logo.png    the about window's logo: the lens beside three bars (137 x 49)
    about-close.png   the close button: a white cross on a rose rounded square (24 x 24)
    about-seal.png    the quality seal: a rosette (80 x 29)

and each about-*.png again at twice the size as about-*@2x.png, for screens of two device
pixels per unit, where Qt picks them up by that name.

    make-artwork.py [FOLDER]

Each picture is a function from a point in the picture (in its 1x pixels) to a colour, sampled
4 x 4 times per output pixel for smooth edges.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4
CLEAR = (0, 0, 0, 0)
CREAM = (255, 251, 240, 255)
PINK = (255, 170, 255, 255)
OLIVE = (33, 67, 5, 255)
BROWN = (60, 44, 30, 255)


def lens(x, y, cx, cy, radius, crisp=False):
    """The lens glyph: a checkered glass in a dark ring, with a handle to the lower right.

    Scaled down as it is, a small icon blurs: the checks smear into pink and the ring fades. A
    crisp lens has checks of whole pixels on the pixel grid, a ring at least 1.5 pixels wide and
    a handle at least 2.5 pixels wide."""
    distance = math.hypot(x - cx, y - cy)
    along = ((x - cx) + (y - cy)) / math.sqrt(2)
    across = abs((x - cx) - (y - cy)) / math.sqrt(2)
    ring = max(radius * 0.18, 1.5) if crisp else radius * 0.18
    handle = max(radius * 0.21, 1.25) if crisp else radius * 0.21
    if radius * 0.9 < along < radius * 2.1 and across < handle:
        return BROWN
    if distance < radius - ring:
        if crisp:
            check = max(2, round(radius * 0.3))
            left = round(cx - radius)
            cell = (math.floor(x) - left) // check + (math.floor(y) - left) // check
        else:
            cell = int((x - cx + radius) / (radius * 0.3)) + int((y - cy + radius) / (radius * 0.3))
        return PINK if cell % 2 else CREAM
    if distance < radius:
        return OLIVE
    return CLEAR


# The sizes of the icon theme's folders besides the 256 of lupix.png. Below 64 pixels the lens
# is drawn crisp.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128)


def icon(x, y, w, h):
    return lens(x, y, w * 0.42, h * 0.42, w * 0.33, crisp=w < 64)


def logo(x, y, w, h):
    glyph = lens(x, y, 20, 20, 15)
    if glyph != CLEAR:
        return glyph
    # Three bars growing to the right: more and more magnified.
    for index, (left, height) in enumerate(((50, 14), (78, 24), (106, 36))):
        if left <= x < left + 22 and h - 6 - height <= y < h - 6:
            return ((190, 60, 60, 255), (220, 140, 40, 255), (60, 110, 190, 255))[index]
    return CLEAR


def rounded_square(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return math.hypot(x - cx, y - cy) <= radius and left <= x <= right and top <= y <= bottom


def close_glyph(x, y, w, h):
    if not rounded_square(x, y, 1, 1, w - 1, h - 1, 5):
        return CLEAR
    d1 = abs((x - w / 2) - (y - h / 2)) / math.sqrt(2)
    d2 = abs((x - w / 2) + (y - h / 2)) / math.sqrt(2)
    if max(abs(x - w / 2), abs(y - h / 2)) < 7 and min(d1, d2) < 1.6:
        return (255, 255, 255, 255)
    return (214, 92, 122, 255)


def seal(x, y, w, h):
    cx, cy = 22, h / 2
    angle = math.atan2(y - cy, x - cx)
    radius = 13 + 1.2 * math.cos(12 * angle)
    distance = math.hypot(x - cx, y - cy)
    if distance < 8:
        return (250, 215, 90, 255)
    if distance < radius:
        return (200, 150, 30, 255)
    # Two ribbons.
    if 36 <= x < 76 and (4 <= y < 12 or 17 <= y < 25):
        return (40, 90, 160, 255)
    return CLEAR


def render(picture, w, h, scale=1):
    rows = []
    for py in range(h * scale):
        row = bytearray([0])
        for px in range(w * scale):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = picture((px + (sx + 0.5) / SAMPLES) / scale, (py + (sy + 0.5) / SAMPLES) / scale, w, h)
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
    return rows


def write_png(path, w, h, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    for name, picture, w, h in (("lupix.png", icon, 256, 256), ("about-logo.png", logo, 137, 49),
                                ("about-close.png", close_glyph, 24, 24), ("about-seal.png", seal, 80, 29)):
        write_png(os.path.join(folder, name), w, h, render(picture, w, h))
        if name.startswith("about-"):
            double = name.replace(".png", "@2x.png")
            write_png(os.path.join(folder, double), 2 * w, 2 * h, render(picture, w, h, 2))
    for size in ICON_SIZES:
        apps = os.path.join(folder, "icons", "hicolor", f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        write_png(os.path.join(apps, "lupix.png"), size, size, render(icon, size, size))


if __name__ == "__main__":
    main()
