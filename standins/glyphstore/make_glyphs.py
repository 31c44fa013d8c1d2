#!/usr/bin/env python3
"""Draws the pictures of the image-library stand-in as 24-bit BMP files and writes the resource
script that carries them, glyphstore_art.rc, numbered in the order of the library's name list."""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)


def bmp(name, width, height, paint):
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = b"".join(bytes(reversed(paint(x, y))) for x in range(width))
        rows.append(row + b"\0" * (stride - len(row)))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(out, name), "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) + info + pixels)
    return name


def band(width, height, top, bottom):
    """A vertical fade from one colour to another."""
    def paint(x, y):
        t = y / max(1, height - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return paint


def disc(colour):
    def paint(x, y):
        dx, dy = x - 23.5, y - 23.5
        return colour if dx * dx + dy * dy <= 500 else (255, 255, 255)
    return paint


glyphs = [
    # Drawn behind the dialog's lower part: barely darker than its white.
    bmp("encryption_files_box.bmp", 180, 60, band(180, 60, (252, 253, 255), (242, 246, 252))),
    bmp("recbin_bottom_shred.bmp", 700, 20, band(700, 20, (200, 215, 240), (255, 255, 255))),
    bmp("shredding_recycle_bin.bmp", 48, 48, disc((60, 110, 190))),
    bmp("blue_box_small.bmp", 12, 12, lambda x, y: (40, 90, 200)),
    bmp("summary_botton_fading.bmp", 464, 16, band(464, 16, (255, 255, 255), (200, 215, 240))),
]
with open(os.path.join(out, "glyphstore_art.rc"), "w") as f:
    for number, name in enumerate(glyphs, start=1):
        f.write(f'{number} BITMAP "{name}"\n')
