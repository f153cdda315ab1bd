#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora into fuzz/corpus/<name>/.

The targets that build their cases from a stream of numbers get a few pseudo-random inputs of
different lengths: long enough that the first runs already make bitmaps, regions and frames
of some size. The text and file readers get small hand-made inputs that reach their deeper
paths: complete cases, valid images, ELF files that carry the version note.

Usage: fuzz/make-seeds.py   (the output is the same on every run)
"""

import pathlib
import random
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def write(name, seeds):
    directory = CORPUS / name
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    for seed_name, data in seeds.items():
        if isinstance(data, str):
            data = data.encode()
        (directory / seed_name).write_bytes(data)


def noise(name, lengths):
    generator = random.Random(name)
    return {f"random-{length}": bytes(generator.getrandbits(8) for _ in range(length)) for length in lengths}


def ppm(width, height, header_extra=b""):
    pixels = bytes((x * 37 + y * 11 + c * 5) & 0xFF for y in range(height) for x in range(width) for c in range(3))
    return b"P6\n" + header_extra + f"{width} {height}\n255\n".encode() + pixels


def version_note(byte_order, alignment):
    name = b"Lupix\0"
    header = struct.pack(byte_order + "III", len(name), 8, 1)
    padded_name = name + b"\0" * (-(12 + len(name)) % alignment)
    return header + padded_name + struct.pack(byte_order + "HHHH", 0, 1, 0, 0)


def elf(bits, byte_order, alignment=4, extended_numbering=False):
    """A minimal ELF file: its header, one note section holding the version note, and a
    section header table of a null section and the note section."""
    big = byte_order == ">"
    header_size, section_size = (64, 64) if bits == 64 else (52, 40)
    note = version_note(byte_order, alignment)
    note_offset = header_size + (-header_size % 8)
    table_offset = note_offset + len(note) + (-(note_offset + len(note)) % 8)
    word = "Q" if bits == 64 else "I"

    ident = b"\x7fELF" + bytes([2 if bits == 64 else 1, 2 if big else 1, 1]) + b"\0" * 9
    count = 0 if extended_numbering else 2
    if bits == 64:
        header = ident + struct.pack(byte_order + "HHIQQQIHHHHHH", 1, 62, 1, 0, 0, table_offset, 0, header_size, 0, 0,
                                     section_size, count, 0)
    else:
        header = ident + struct.pack(byte_order + "HHIIIIIHHHHHH", 1, 3, 1, 0, 0, table_offset, 0, header_size, 0, 0,
                                     section_size, count, 0)

    def section(kind, offset, size, align):
        fields = (0, kind, 0, 0, offset, size, 0, 0, align, 0)
        layout = "IIQQQQIIQQ" if bits == 64 else "IIIIIIIIII"
        return struct.pack(byte_order + layout, *fields)

    null_section = section(0, 0, 2 if extended_numbering else 0, 0)
    note_section = section(7, note_offset, len(note), alignment)
    image = bytearray(header)
    image += b"\0" * (note_offset - len(image))
    image += note
    image += b"\0" * (table_offset - len(image))
    image += null_section + note_section
    return bytes(image)


def main():
    write("gdi", noise("gdi", [300, 700, 1200, 2000, 3000, 4000]))
    write("gradient-fill", noise("gradient-fill", [120, 300, 600, 1000]))
    write("smooth-stretch", noise("smooth-stretch", [60, 150, 300, 600]))
    write("draw-lens", noise("draw-lens", [80, 200, 400, 800, 1500]))
    write("lens-size-text", {
        "preset": "200",
        "plus": "+17",
        "negative": "-5",
        "zero": "0",
        "low-bits-zero": "65536",
        "largest": "2147483647",
        "trailing": "999x",
        "leading-zeros": "007",
    })
    write("render-arguments", {
        "screen": "--snapshot b.ppm --out out.ppm --path 20,15\n",
        "perma": "# a comment\n--snapshot b.ppm --out out.ppm --mode perma --path 5,5:30,20 --size 31 --zoom 4/1"
                 " --shape circle --grid --smooth\n",
        "own-snapshot": b"--snapshot a.ppm --out out.ppm --path 1,1:3,2 --restore --size 9\n\0" + ppm(4, 3),
        "every-option": "--snapshot \"b.ppm\" --out out.ppm --path 10,10 --rotate cw --flip-h --flip-v --invert"
                        " --grayscale --no-frame --no-plgblt --shape diamond --zoom 1/4 --size 45\n",
        "missing-snapshot": "--snapshot none.ppm --out out.ppm --path 1,1\n",
        "unwritable": "--snapshot b.ppm --out none/out.ppm --path 1,1 --size 12 --shape roundsquare\n",
        "refused": "--snapshot b.ppm --out out.ppm --path 1,1\n--zoom 5/1 --snapshot b.ppm\n",
    })
    write("ppm", {
        "small": ppm(2, 2),
        "comments": ppm(3, 1, b"# made by hand\n"),
        "trailing-data": ppm(1, 1) + b"more",
        "wide-maxval": b"P6\n1 1\n65535\n" + bytes(6),
        "cut-short": ppm(4, 4)[:-5],
        "ascii": b"P3\n1 1\n255\n0 0 0\n",
    })
    write("version-digits", {
        "elf64-little": elf(64, "<"),
        "elf32-big": elf(32, ">"),
        "elf64-note-aligned-8": elf(64, "<", alignment=8),
        "elf64-extended-numbering": elf(64, "<", extended_numbering=True),
        "not-elf": b"#!/bin/sh\necho\n",
    })
    settings = ("[General]\nZoom=1.5\nSize=250\nShape=circle\nSmooth=true\nFrame=false\nGrid=true\n"
                "InvertColors=false\nGrayscale=true\nFlipHorizontally=true\nFlipVertically=false\n"
                "Rotation=clockwise\nPermaMode=true\nShortcut=\"Ctrl+Alt+,\"\nWindowLeft=-40\nWindowTop=700\n")
    write("settings-file", {
        "complete": settings,
        "cut-short": settings[:90],
        "wrong-values": "[General]\nZoom=7\nShape=hexagon, big\nSize=1000\nGrid=yes\nRotation=180\n"
                        "Shortcut=Ctrl\nWindowLeft=99999\nWindowTop=abc\nColour=red\n",
        "groups-and-escapes": "[General]\nSize=\"0\\x31\\x32\"\nShape=@String(diamond)\nZoom=@Variant(\\0\\0\\0\\x7f)\n"
                              "[Other]\nZoom=4\n[broken\nGrid\n",
        "not-ini": b"\xff\xfe\x00Zoom=4\r\n;comment\r\n=\r\n",
    })


if __name__ == "__main__":
    main()
