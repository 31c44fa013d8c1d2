#!/usr/bin/env python3
"""Draws the bitmaps of a set of language libraries and writes the resource script that carries
them.

Usage: make_bitmaps.py OUTPUT_DIR [lingotext|update|shellext]
lingotext (the default): the main libraries' banners, into lingotext_bitmaps.rc; update: the update
dialogs' title, icon and rule, into update_bitmaps.rc; shellext: the Explorer menu's shield in two
sizes, into shellext_bitmaps.rc. Every bitmap is a 24-bit uncompressed BMP; the resource id is
100 + the bitmap's number, as the library's bitmap list numbers them. The drawing is plain
generated art, so nothing binary lives in the sources.
"""
import os
import struct
import sys

BANNER = (605, 81)
STRIP = (695, 62)

# name, number, size, base colour (r, g, b)
BITMAPS = [
    ("decrypt_files_and_folders", 1, STRIP, (46, 110, 64)),
    ("encrypt_files_and_folders", 2, STRIP, (34, 84, 140)),
    ("encryption_main_top", 3, BANNER, (28, 70, 124)),
    ("shred_files_and_folders", 4, STRIP, (150, 44, 38)),
    ("desktop_main_top", 5, BANNER, (60, 60, 72)),
    ("shredding_main_top", 6, BANNER, (132, 36, 30)),
    ("shred_free_space", 7, STRIP, (156, 86, 26)),
    ("shred_recycle_bin", 9, STRIP, (118, 52, 110)),
    ("shred_system_files", 10, STRIP, (90, 96, 40)),
    ("encrypt_sfx", 11, STRIP, (30, 110, 120)),
    ("secure_email", 12, STRIP, (70, 54, 140)),
]


def pixel(x, y, width, height, base):
    """Colour of one pixel: the base colour fading to white, a darker rule at the bottom and the
    suite's white shield at the left, whose position depends on nothing but the size."""
    if y >= height - 3:
        return tuple(c // 2 for c in base)
    mark = height // 2
    mx, my = x - 12, y - height // 4
    if 0 <= mx < mark and 0 <= my < mark and inside_shield(mx, my, mark):
        # The shield's middle band in the banner's own colour, lightened.
        return mix(base, (255, 255, 255), 0.55) if abs(mx + 0.5 - mark / 2) < mark / 10 \
            else (255, 255, 255)
    t = x / max(1, width - 1)
    return tuple(int(c + (255 - c) * t) for c in base)


def bmp_bytes(width, height, base, paint=None):
    paint = paint or (lambda x, y: pixel(x, y, width, height, base))
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in range(height - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(width):
            r, g, b = paint(x, row)
            line += bytes((b, g, r))
        line += b"\0" * (stride - width * 3)
        pixels += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + bytes(pixels)


def mix(a, b, t):
    return tuple(int(p + (q - p) * t) for p, q in zip(a, b))


def inside_shield(x, y, size):
    """A shield: a flat top, straight sides down to the middle, then a curve to a point."""
    u, v = (x + 0.5) / size, (y + 0.5) / size
    if not (0.12 <= u <= 0.88 and 0.08 <= v <= 0.94):
        return False
    if v < 0.5:
        return True
    half = 0.38 * (1 - ((v - 0.5) / 0.44) ** 2) ** 0.5
    return abs(u - 0.5) <= half


def shield(size, body, edge):
    def paint(x, y):
        if not inside_shield(x, y, size):
            return (255, 255, 255)
        near_edge = any(not inside_shield(x + dx, y + dy, size)
                        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        if near_edge:
            return edge
        # A light band down the middle.
        return (235, 242, 252) if abs(x + 0.5 - size / 2) < size / 10 else body
    return paint


def update_title(width, height):
    dark, light = (16, 52, 110), (96, 150, 214)

    def paint(x, y):
        if y >= height - 4:
            return (200, 220, 240)
        colour = mix(dark, light, x / (width - 1))
        # Three bright arcs at the right, the sign of a fresh download.
        dx, dy = x - (width - 70), y - height // 2
        ring = (dx * dx + dy * dy) ** 0.5
        if any(abs(ring - r) < 1.6 for r in (14, 24, 34)) and dx < 0:
            return mix(colour, (255, 255, 255), 0.55)
        return colour
    return paint


def download_icon(size):
    def paint(x, y):
        dx, dy = x - (size - 1) / 2, y - (size - 1) / 2
        if dx * dx + dy * dy > (size / 2 - 1) ** 2:
            return (255, 255, 255)
        arrow = (abs(dx) < size / 10 and dy < size / 8) or \
            (dy >= -size / 16 and abs(dx) < size / 3.2 - (dy + size / 16) and dy < size / 3.5)
        return (255, 255, 255) if arrow else (0, 110, 200)
    return paint


def rule(width, height):
    def paint(x, y):
        t = abs(x - width / 2) / (width / 2)
        return mix((120, 160, 215), (255, 255, 255), t ** 1.5)
    return paint


SETS = {
    "lingotext": [(name, number, size, None, base) for name, number, size, base in BITMAPS],
    "update": [("update_title", 1, (594, 80), update_title(594, 80), None),
               ("title_icon_down", 2, (24, 24), download_icon(24), None),
               ("whatsnew", 3, (560, 6), rule(560, 6), None)],
    "shellext": [("vontar_shield", 1, (16, 16), shield(16, (28, 84, 160), (14, 42, 90)), None),
                 ("vontar_shield_xp", 2, (13, 13), shield(13, (28, 84, 160), (14, 42, 90)), None)],
}


def main():
    out = sys.argv[1]
    kind = sys.argv[2] if len(sys.argv) > 2 else "lingotext"
    folder = os.path.join(out, kind)
    os.makedirs(folder, exist_ok=True)
    lines = ["// Generated by make_bitmaps.py: the %s language libraries' bitmaps.\n" % kind]
    for name, number, (width, height), paint, base in SETS[kind]:
        path = os.path.join(folder, name + ".bmp")
        with open(path, "wb") as f:
            f.write(bmp_bytes(width, height, base, paint))
        lines.append('%d BITMAP "%s"\n' % (100 + number, path.replace("\\", "/")))
    with open(os.path.join(out, kind + "_bitmaps.rc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
