#!/usr/bin/env python3
"""Draws the suite's shield as a 48 x 48 PNG for the setup's welcome page.

Usage: make_shield.py OUTPUT_FILE"""
import struct
import sys
import zlib

SIZE = 48


def inside(x, y):
    u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
    if not (0.12 <= u <= 0.88 and 0.06 <= v <= 0.96):
        return False
    if v < 0.5:
        return True
    return abs(u - 0.5) <= 0.38 * max(0.0, 1 - ((v - 0.5) / 0.46) ** 2) ** 0.5


def colour(x, y):
    if not inside(x, y):
        return (255, 255, 255, 0)
    if not all(inside(x + dx, y + dy) for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2))):
        return (14, 42, 90, 255)
    if abs(x + 0.5 - SIZE / 2) < SIZE / 10:
        return (235, 242, 252, 255)
    return (30, 78, 140, 255)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


rows = b"".join(b"\0" + b"".join(bytes(colour(x, y)) for x in range(SIZE)) for y in range(SIZE))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
