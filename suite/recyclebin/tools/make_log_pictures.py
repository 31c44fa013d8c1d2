#!/usr/bin/env python3
"""Draws the pictures of the HTML log template into OUTPUT_DIR/img: the run's status in two sizes
(symb_success.gif, symb_failed.gif, symb_success_small.gif, symb_failed_small.gif), the arrow
before each row's path (arrow.gif) and the title banner (title_logfile.jpg, the name the language
libraries give under IMG_TITLE_LOGFILE).

Usage: make_log_pictures.py OUTPUT_DIR
The GIF writer below is small on purpose and the JPEG comes from libjpeg-turbo's cjpeg: the
pictures are plain generated art, so nothing binary lives in the sources."""
import os
import struct
import subprocess
import sys

WHITE = (255, 255, 255)


# --- GIF: a palette of up to 256 colours, LZW-coded, the first colour transparent if asked ---

def lzw(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes = []
    table = {(i,): i for i in range(clear)}
    next_code, width = end + 1, min_code_size + 1
    codes.append((clear, width))
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        codes.append((table[current], width))
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            codes.append((clear, width))
            table = {(i,): i for i in range(clear)}
            next_code, width = end + 1, min_code_size + 1
        current = (index,)
    if current:
        codes.append((table[current], width))
    codes.append((end, width))
    out, bits, count = bytearray(), 0, 0
    for code, size in codes:
        bits |= code << count
        count += size
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, width, height, paint, transparent=None):
    pixels = [paint(x, y) for y in range(height) for x in range(width)]
    palette = []
    if transparent is not None:
        palette.append(transparent)
    for colour in pixels:
        if colour not in palette:
            palette.append(colour)
    assert len(palette) <= 256
    bits = max(1, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << bits) - len(palette))
    indices = [palette.index(colour) for colour in pixels]
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for colour in palette:
        data += bytes(colour)
    if transparent is not None:
        data += bytes([0x21, 0xF9, 4, 1, 0, 0, 0, 0])
    data += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
    min_code_size = max(2, bits)
    coded = lzw(indices, min_code_size)
    data.append(min_code_size)
    for at in range(0, len(coded), 255):
        block = coded[at:at + 255]
        data.append(len(block))
        data += block
    data += b"\0;"
    with open(path, "wb") as f:
        f.write(data)


# --- JPEG: libjpeg-turbo's cjpeg encodes the picture, handed over as a binary PPM ---

def write_jpeg(path, width, height, paint):
    ppm = b"P6 %d %d 255\n" % (width, height) + bytes(
        channel for y in range(height) for x in range(width) for channel in paint(x, y))
    subprocess.run(["cjpeg", "-quality", "90", "-sample", "1x1", "-outfile", path],
                   input=ppm, check=True)


# --- the pictures ---

def mix(a, b, t):
    return tuple(int(p + (q - p) * t) for p, q in zip(a, b))


def status(size, colour, mark):
    """A filled disc with a white mark; outside it the transparent white."""
    centre = (size - 1) / 2
    radius = size / 2 - 0.5

    def paint(x, y):
        dx, dy = x - centre, y - centre
        if dx * dx + dy * dy > radius * radius:
            return WHITE
        u, v = (x + 0.5) / size, (y + 0.5) / size
        return WHITE if mark(u, v, 1.6 / size) else colour
    return paint


def near_segment(u, v, a, b, width):
    """Whether (u, v) lies within width of the segment from a to b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - u, ay + t * dy - v
    return px * px + py * py <= width * width


def tick(u, v, w):
    return near_segment(u, v, (0.27, 0.52), (0.43, 0.68), 0.07 + w / 2) or \
        near_segment(u, v, (0.43, 0.68), (0.74, 0.33), 0.07 + w / 2)


def cross(u, v, w):
    return near_segment(u, v, (0.32, 0.32), (0.68, 0.68), 0.07 + w / 2) or \
        near_segment(u, v, (0.32, 0.68), (0.68, 0.32), 0.07 + w / 2)


def arrow(x, y):
    blue = (30, 78, 140)
    if 5 <= y <= 6 and 1 <= x <= 7:
        return blue
    if 6 <= x <= 11 and abs(y - 5.5) <= 11 - x:
        return blue
    return WHITE


def title(width, height):
    dark, light = (20, 58, 118), (120, 168, 224)

    def paint(x, y):
        if y >= height - 3:
            return (200, 216, 238)
        colour = mix(dark, light, (x / (width - 1)) ** 0.8)
        # A shield at the left, the suite's mark.
        u, v = (x - 18) / 36, (y - 8) / 44
        if 0 <= u <= 1 and 0 <= v <= 1:
            half = 0.5 if v < 0.5 else 0.5 * max(0.0, 1 - ((v - 0.5) / 0.5) ** 2) ** 0.5
            if abs(u - 0.5) <= half:
                return (245, 248, 252) if abs(u - 0.5) < 0.12 else (60, 110, 180)
        # Fine diagonal lines fading to the right.
        if (x + y) % 12 == 0 and x > 80:
            return mix(colour, WHITE, 0.12)
        return colour
    return paint


def main():
    folder = os.path.join(sys.argv[1], "img")
    os.makedirs(folder, exist_ok=True)
    green, red = (40, 150, 60), (200, 44, 44)
    for name, size, colour, mark in (("symb_success.gif", 32, green, tick),
                                     ("symb_failed.gif", 32, red, cross),
                                     ("symb_success_small.gif", 16, green, tick),
                                     ("symb_failed_small.gif", 16, red, cross)):
        write_gif(os.path.join(folder, name), size, size, status(size, colour, mark), WHITE)
    write_gif(os.path.join(folder, "arrow.gif"), 13, 12, arrow, WHITE)
    write_jpeg(os.path.join(folder, "title_logfile.jpg"), 600, 60, title(600, 60))


if __name__ == "__main__":
    main()
