#!/usr/bin/env python3
"""Draws the pictures of the HTML log template into OUTPUT_DIR/img: the run's status in two sizes
(symb_success.gif, symb_failed.gif, symb_success_small.gif, symb_failed_small.gif), the arrow
before each row's path (arrow.gif) and the title banner (title_logfile.jpg, the name the language
libraries give under IMG_TITLE_LOGFILE).

Usage: make_log_pictures.py OUTPUT_DIR
The GIF and baseline JPEG writers below are small on purpose: the pictures are plain generated art,
so nothing binary lives in the sources."""
import math
import os
import struct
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


# --- baseline JPEG: YCbCr without subsampling, the standard tables at quality 90 ---

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34,
          27, 20, 13, 6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37,
          44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57,
          69, 56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64,
          81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
            99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
# The standard Huffman tables: code counts per length, then the values.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25"
    "262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a83"
    "8485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3"
    "d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f1"
    "1718191a262728292a35363738393a434445464748494a535455565758595a636465666768696a737475767778"
    "797a82838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8"
    "c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa"))


def scaled(table, quality=90):
    factor = 200 - quality * 2
    return [min(255, max(1, (q * factor + 50) // 100)) for q in table]


def huffman_codes(spec):
    counts, values = spec
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def fdct(block):
    """The 8 x 8 forward DCT, rows then columns."""
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) for u in range(8)]
            for y in range(8)]
    out = [0.0] * 64
    for u in range(8):
        for v in range(8):
            s = sum(rows[y][u] * COS[v][y] for y in range(8))
            cu = math.sqrt(0.5) if u == 0 else 1.0
            cv = math.sqrt(0.5) if v == 0 else 1.0
            out[v * 8 + u] = 0.25 * cu * cv * s
    return out


class BitWriter:
    def __init__(self):
        self.out, self.bits, self.count = bytearray(), 0, 0

    def put(self, code, length):
        self.bits = (self.bits << length) | code
        self.count += length
        while self.count >= 8:
            byte = (self.bits >> (self.count - 8)) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
            self.count -= 8

    def flush(self):
        if self.count:
            self.put((1 << (8 - self.count)) - 1, 8 - self.count)


def magnitude(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


def write_jpeg(path, width, height, paint):
    pixels = [[paint(x, y) for x in range(width)] for y in range(height)]
    luma_q, chroma_q = scaled(LUMA_Q), scaled(CHROMA_Q)
    tables = [(luma_q, huffman_codes(DC_LUMA), huffman_codes(AC_LUMA)),
              (chroma_q, huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA)),
              (chroma_q, huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA))]
    writer = BitWriter()
    previous_dc = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            planes = [[0.0] * 64 for _ in range(3)]
            for y in range(8):
                for x in range(8):
                    r, g, b = pixels[min(by + y, height - 1)][min(bx + x, width - 1)]
                    planes[0][y * 8 + x] = 0.299 * r + 0.587 * g + 0.114 * b - 128
                    planes[1][y * 8 + x] = -0.168736 * r - 0.331264 * g + 0.5 * b
                    planes[2][y * 8 + x] = 0.5 * r - 0.418688 * g - 0.081312 * b
            for component in range(3):
                quant, dc_codes, ac_codes = tables[component]
                coefficients = fdct(planes[component])
                zz = [int(round(coefficients[ZIGZAG[i]] / quant[ZIGZAG[i]])) for i in range(64)]
                size, bits = magnitude(zz[0] - previous_dc[component])
                previous_dc[component] = zz[0]
                writer.put(*dc_codes[size])
                if size:
                    writer.put(bits, size)
                run = 0
                for value in zz[1:]:
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        writer.put(*ac_codes[0xF0])
                        run -= 16
                    size, bits = magnitude(value)
                    writer.put(*ac_codes[(run << 4) | size])
                    writer.put(bits, size)
                    run = 0
                if run:
                    writer.put(*ac_codes[0x00])
    writer.flush()

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    data = b"\xff\xd8"
    data += segment(0xE0, b"JFIF\0\x01\x01\0\0\x01\0\x01\0\0")
    data += segment(0xDB, b"\0" + bytes(luma_q[ZIGZAG[i]] for i in range(64)) +
                    b"\x01" + bytes(chroma_q[ZIGZAG[i]] for i in range(64)))
    data += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) +
                    bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for table_class_id, (counts, values) in ((0x00, DC_LUMA), (0x10, AC_LUMA),
                                             (0x01, DC_CHROMA), (0x11, AC_CHROMA)):
        data += segment(0xC4, bytes([table_class_id]) + bytes(counts) + bytes(values))
    data += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    data += bytes(writer.out) + b"\xff\xd9"
    with open(path, "wb") as f:
        f.write(data)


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
