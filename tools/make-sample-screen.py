#!/usr/bin/env python3
"""Writes a sample screen (docs/gallery/sample-screen.ppm): a presentation slide with a title,
small text, a bar chart, a photo-like gradient and a table, the kind of screen Lupix is
pointed at. The gallery pictures are rendered from it.
"""
import math
import sys

WIDTH, HEIGHT = 400, 240

# A 5 x 7 pixel font for the few letters the slide uses.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "0": ["01110", "10011", "10101", "10101", "10101", "11001", "01110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    " ": ["00000"] * 7,
}


def main(path):
    image = [[(250, 250, 246)] * WIDTH for _ in range(HEIGHT)]

    def put(x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            image[y][x] = colour

    def text(x, y, words, colour, scale=1):
        for letter in words:
            glyph = FONT[letter]
            for row in range(7):
                for column in range(5):
                    if glyph[row][column] == "1":
                        for dy in range(scale):
                            for dx in range(scale):
                                put(x + column * scale + dx, y + row * scale + dy, colour)
            x += 6 * scale

    for y in range(0, 34):  # title band
        for x in range(WIDTH):
            image[y][x] = (30 + y, 60 + y * 2, 120 + y * 3)
    text(12, 6, "LUPIX DEMO", (255, 255, 255), 3)
    for line in range(9):  # small body text
        words = ["ZOOM 2 3 4", "GRID ON", "SMOOTH", "INVERT", "MIRROR", "ROTATE", "PERMA", "SIZE 200", "CLICK"][line]
        text(14, 48 + line * 12, words, (40, 40, 40))
    chart = [(220, 60, 50), (60, 160, 70), (50, 90, 200), (240, 180, 30)]
    for index, height in enumerate([60, 95, 40, 120]):  # bar chart
        for y in range(200 - height, 200):
            for x in range(130 + index * 28, 150 + index * 28):
                put(x, y, chart[index])
    for x in range(124, 246):
        put(x, 200, (0, 0, 0))
    for y in range(70, 201):
        put(124, y, (0, 0, 0))
    for y in range(44, 204):  # a photo-like round gradient
        for x in range(262, 390):
            d = math.hypot(x - 326, y - 124) / 80
            if d <= 1:
                image[y][x] = (int(255 * (1 - d)), int(120 + 100 * math.sin(x / 9)), int(200 * d))
    for row in range(4):  # a thin-lined table
        for x in range(14, 110):
            put(x, 168 + row * 12, (120, 120, 120))
    for column in range(4):
        for y in range(168, 205):
            put(14 + column * 32, y, (120, 120, 120))
    data = bytearray(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT))
    for row in image:
        for pixel in row:
            data += bytes(pixel)
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "docs/gallery/sample-screen.ppm")
