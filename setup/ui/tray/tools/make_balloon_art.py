#!/usr/bin/env python3
"""Draws the program's own balloon's bitmaps (16 x 16, 24-bit, magenta where the balloon shows
through): the error, information and warning icons and the close button as it rests, under the
mouse and pressed; writes the resource script that names them."""
import os
import struct
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
KEY = (255, 0, 255)
SIZE = 16


def write_bitmap(name, paint):
    stride = (SIZE * 3 + 3) & ~3
    data = bytearray()
    for y in range(SIZE - 1, -1, -1):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = paint(x, y)
            row += bytes([b, g, r])
        data += row + b"\0" * (stride - len(row))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    with open(os.path.join(out, name + ".bmp"), "wb") as f:
        f.write(file_header + header + bytes(data))


def disc(colour, mark):
    def paint(x, y):
        dx, dy = x - 7.5, y - 7.5
        d = dx * dx + dy * dy
        if d > 60:
            return KEY
        if d > 48:
            return tuple(c * 2 // 3 for c in colour)
        return (255, 255, 255) if mark(x, y) else colour
    return paint


def cross(x, y, inset):
    return inset <= x <= 15 - inset and inset <= y <= 15 - inset and (
        abs(x - y) <= 0 or abs(x + y - 15) <= 0 or abs(x - y) == 1 or abs(x + y - 15) == 1)


def error_mark(x, y):
    return cross(x, y, 4)


def info_mark(x, y):
    return x in (7, 8) and (y in (3, 4) or 6 <= y <= 12) or (y == 12 and 6 <= x <= 9)


def warning(x, y):
    # A yellow triangle with a dark edge and a black "!".
    half = (y - 1) / 2.0 + 0.5
    inside = 1 <= y <= 14 and abs(x - 7.5) <= half
    if not inside:
        return KEY
    if y == 14 or abs(x - 7.5) > half - 1.2:
        return (150, 110, 0)
    if x in (7, 8) and (5 <= y <= 9 or y == 12):
        return (0, 0, 0)
    return (250, 205, 30)


def close_button(box, fill, ink):
    def paint(x, y):
        edge = x in (0, 15) or y in (0, 15)
        if box and edge:
            return box
        if cross(x, y, 4):
            return ink
        return fill if box else KEY
    return paint


write_bitmap("IDB_BALLOON_ERROR", disc((210, 40, 40), error_mark))
write_bitmap("IDB_BALLOON_INFO", disc((40, 100, 210), info_mark))
write_bitmap("IDB_BALLOON_WARNING", warning)
write_bitmap("IDB_BALLOON_BUTTON_CLOSE_INACTIVE", close_button(None, None, (110, 110, 110)))
write_bitmap("IDB_BALLOON_BUTTON_CLOSE_ACTIVE",
             close_button((90, 90, 90), (255, 255, 255), (0, 0, 0)))
write_bitmap("IDB_BALLOON_BUTTON_CLOSE_PUSHED",
             close_button((60, 60, 60), (200, 200, 200), (0, 0, 0)))

names = ["IDB_BALLOON_ERROR", "IDB_BALLOON_INFO", "IDB_BALLOON_WARNING",
         "IDB_BALLOON_BUTTON_CLOSE_INACTIVE", "IDB_BALLOON_BUTTON_CLOSE_ACTIVE",
         "IDB_BALLOON_BUTTON_CLOSE_PUSHED"]
with open(os.path.join(out, "balloon_art.rc"), "w") as f:
    for name in names:
        path = os.path.join(os.path.abspath(out), name + ".bmp").replace("\\", "/")
        f.write('%s BITMAP "%s"\n' % (name, path))
