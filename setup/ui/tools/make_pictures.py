#!/usr/bin/env python3
"""Draws the pictures of the UI library's design-time parts and writes the resource script that
carries them: the 24 by 24 bitmaps of the placeholders that stand for non-visual components
(named after the class in upper case, CONTAINER for any other), the inspector grid's button
pictures (bitmaps DROPDOWN, UPDOWN, DIALOG) and expand and collapse boxes (bitmaps EXPAND,
COLLAPSE), the menu editor's 16 by 16 drop marks (icons TARGETTOP, TARGETITEM, TARGETBOTTOM),
the inspector's up-down drag cursor (cursor UPDOWN) and the 16 by 16 bitmaps of the program's own
balloon (balloon_pictures.py).

Usage: make_pictures.py OUTPUT_DIR
Bitmaps are 24-bit BMP files whose bottom-left pixel (magenta) is the transparent colour; icons
and the cursor are 32-bit with their masks. Nothing binary lives in the sources.
"""
import os
import struct
import sys

import balloon_pictures

KEY = (255, 0, 255)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
FACE = (212, 208, 200)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
NAVY = (0, 0, 128)
BLUE = (40, 90, 200)
SKY = (120, 170, 235)
RED = (200, 40, 40)
GREEN = (30, 150, 50)
YELLOW = (240, 200, 40)
ORANGE = (230, 130, 30)
TEAL = (20, 140, 140)
PURPLE = (130, 60, 160)
BROWN = (150, 100, 50)
PAPER = (255, 255, 240)


class Picture:
    def __init__(self, width, height, background=KEY):
        self.width = width
        self.height = height
        self.rows = [[background] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        """Fills left..right-1, top..bottom-1."""
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def frame(self, left, top, right, bottom, colour):
        for x in range(left, right):
            self.put(x, top, colour)
            self.put(x, bottom - 1, colour)
        for y in range(top, bottom):
            self.put(left, y, colour)
            self.put(right - 1, y, colour)

    def box(self, left, top, right, bottom, inside, outline=BLACK):
        self.fill(left, top, right, bottom, inside)
        self.frame(left, top, right, bottom, outline)

    def raised(self, left, top, right, bottom, face=FACE):
        self.fill(left, top, right, bottom, face)
        for x in range(left, right):
            self.put(x, top, WHITE)
            self.put(x, bottom - 1, DARK)
        for y in range(top, bottom):
            self.put(left, y, WHITE)
            self.put(right - 1, y, DARK)
        for x in range(left + 1, right - 1):
            self.put(x, bottom - 2, SHADOW)
        for y in range(top + 1, bottom - 1):
            self.put(right - 2, y, SHADOW)

    def sunken(self, left, top, right, bottom, inside=WHITE):
        self.fill(left, top, right, bottom, inside)
        for x in range(left, right):
            self.put(x, top, SHADOW)
            self.put(x, bottom - 1, WHITE)
        for y in range(top, bottom):
            self.put(left, y, SHADOW)
            self.put(right - 1, y, WHITE)
        for x in range(left + 1, right - 1):
            self.put(x, top + 1, DARK)
        for y in range(top + 1, bottom - 1):
            self.put(left + 1, y, DARK)

    def line(self, x0, y0, x1, y1, colour):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.put(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, colour, outline=None):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if d <= r * r:
                    self.put(x, y, colour)
                if outline and r * r - 2 * r < d <= r * r:
                    self.put(x, y, outline)

    def text(self, x, y, letters, colour):
        for letter in letters:
            for row, bits in enumerate(GLYPHS[letter]):
                for column, bit in enumerate(bits):
                    if bit == "#":
                        self.put(x + column, y + row, colour)
            x += len(GLYPHS[letter][0]) + 1

    def triangle(self, cx, cy, size, direction, colour):
        """A solid arrow head `size` pixels deep pointing up, down, left or right, its tip
        size div 2 pixels from the centre."""
        for i in range(size):
            if direction in ("up", "down"):
                y = cy - size // 2 + i if direction == "up" else cy + size // 2 - i
                self.line(cx - i, y, cx + i, y, colour)
            else:
                x = cx - size // 2 + i if direction == "left" else cx + size // 2 - i
                self.line(x, cy - i, x, cy + i, colour)


GLYPHS = {
    "A": [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "B": ["###.", "#..#", "#..#", "###.", "#..#", "#..#", "###."],
    "K": ["#..#", "#.#.", "##..", "#...", "##..", "#.#.", "#..#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "P": ["###.", "#..#", "#..#", "###.", "#...", "#...", "#..."],
    "#": [".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".....", "....."],
    "1": [".#", "##", ".#", ".#", ".#", ".#", ".#"],
}


# Small parts the pictures share.

def window(p, accent=NAVY):
    """A dialog window: title bar and frame; returns its inside."""
    p.box(1, 3, 23, 21, FACE, DARK)
    p.fill(2, 4, 22, 7, accent)
    p.put(20, 5, WHITE)
    return (3, 8, 21, 19)


def folder(p, x, y, colour=YELLOW):
    p.box(x, y + 2, x + 10, y + 9, colour, BROWN)
    p.fill(x + 1, y, x + 5, y + 2, colour)
    p.frame(x, y, x + 5, y + 3, BROWN)


def disk(p, x, y):
    p.box(x, y, x + 9, y + 9, BLUE, NAVY)
    p.fill(x + 2, y + 1, x + 7, y + 4, WHITE)
    p.fill(x + 2, y + 6, x + 7, y + 9, SHADOW)


def photo(p, x, y, w=10, h=8):
    p.box(x, y, x + w, y + h, SKY, DARK)
    p.disc(x + 3, y + 2.5, 1.2, YELLOW)
    for i in range(w - 2):
        top = y + h - 2 - (i if i < (w - 2) // 2 else w - 3 - i) // 1
        p.line(x + 1 + i, y + h - 2, x + 1 + i, max(top, y + 3), GREEN)


def printer(p, x, y):
    p.box(x + 2, y, x + 10, y + 4, WHITE, DARK)
    p.box(x, y + 4, x + 12, y + 9, FACE, DARK)
    p.put(x + 9, y + 6, GREEN)
    p.box(x + 2, y + 8, x + 10, y + 11, WHITE, DARK)


def magnifier(p, x, y):
    p.disc(x + 3.5, y + 3.5, 3.2, SKY, NAVY)
    p.line(x + 6, y + 6, x + 9, y + 9, DARK)
    p.line(x + 7, y + 6, x + 10, y + 9, DARK)


def gear(p, cx, cy, colour=SHADOW):
    for dx, dy in ((0, -5), (0, 5), (-5, 0), (5, 0), (-4, -4), (4, 4), (-4, 4), (4, -4)):
        p.fill(cx + dx - 1, cy + dy - 1, cx + dx + 1, cy + dy + 1, colour)
    p.disc(cx - 0.5, cy - 0.5, 4, colour)
    p.disc(cx - 0.5, cy - 0.5, 1.6, KEY)


def edit_field(p, top=8, bottom=16, right=22):
    p.sunken(2, top, right, bottom)


def menu_bar(p, colour=NAVY):
    p.box(1, 2, 23, 7, FACE, DARK)
    p.fill(3, 4, 7, 5, BLACK)
    p.fill(9, 4, 13, 5, BLACK)
    p.fill(15, 4, 19, 5, BLACK)
    p.box(8, 6, 20, 21, WHITE, DARK)
    p.fill(9, 8, 19, 11, colour)
    for y in (13, 16, 19):
        p.fill(10, y, 18, y + 1, BLACK)


def popup(p, colour=NAVY):
    p.box(4, 2, 20, 22, WHITE, DARK)
    p.fill(5, 4, 19, 7, colour)
    for y in (9, 12, 15, 18):
        p.fill(7, y, 17, y + 1, BLACK)
    p.put(6, 4, WHITE)


def toolbar(p, y=7, colours=(BLUE, GREEN, RED)):
    p.raised(1, y, 23, y + 10)
    for i, colour in enumerate(colours):
        p.fill(3 + i * 7, y + 2, 8 + i * 7, y + 7, colour)


def list_lines(p, left, top, right, bottom, colour=BLACK, step=3):
    for y in range(top, bottom, step):
        p.fill(left, y, right, y + 1, colour)


def plug(p, facing_right, colour):
    body = (4, 8, 14, 16) if facing_right else (10, 8, 20, 16)
    p.box(*body, colour, DARK)
    if facing_right:
        p.fill(14, 9, 20, 11, DARK)
        p.fill(14, 13, 20, 15, DARK)
        p.fill(1, 11, 4, 13, DARK)
    else:
        p.fill(4, 9, 10, 11, DARK)
        p.fill(4, 13, 10, 15, DARK)
        p.fill(20, 11, 23, 13, DARK)


def palette(p, colours):
    p.box(2, 2, 22, 22, WHITE, DARK)
    for i, colour in enumerate(colours):
        x, y = 4 + (i % 3) * 6, 4 + (i // 3) * 6
        p.box(x, y, x + 5, y + 5, colour, DARK)


def dde(p, server, item):
    left, right = (NAVY, TEAL) if server else (TEAL, NAVY)
    p.box(1, 6, 9, 18, left, DARK)
    p.box(15, 6, 23, 18, right, DARK)
    p.line(9, 10, 15, 10, BLACK)
    p.triangle(14, 10, 3, "right", BLACK)
    p.line(9, 14, 15, 14, BLACK)
    p.triangle(10, 14, 3, "left", BLACK)
    if item:
        p.box(8, 18, 16, 23, YELLOW, DARK)


def tabs(p, inner):
    p.box(2, 8, 22, 22, FACE, DARK)
    p.box(2, 4, 9, 9, FACE, DARK)
    p.box(9, 5, 16, 9, SHADOW, DARK)
    p.fill(3, 8, 8, 9, FACE)
    if inner:
        p.sunken(4, 11, 20, 20)


def calendar(p, x, y, w=18, h=16):
    p.box(x, y, x + w, y + h, WHITE, DARK)
    p.fill(x + 1, y + 1, x + w - 1, y + 4, RED)
    for row in range(3):
        for column in range(4):
            p.fill(x + 2 + column * 4, y + 6 + row * 3, x + 4 + column * 4, y + 7 + row * 3, DARK)


def tree(p, folders):
    p.sunken(1, 1, 23, 23)
    p.line(5, 7, 5, 19, SHADOW)
    for y in (11, 15, 19):
        p.line(5, y, 8, y, SHADOW)
    if folders:
        folder(p, 3, 3)
        for y in (8, 12, 16):
            p.box(9, y + 1, 16, y + 5, YELLOW, BROWN)
    else:
        p.fill(3, 4, 8, 7, NAVY)
        for y in (10, 14, 18):
            p.fill(9, y, 17, y + 2, NAVY)


def grid(p, texts):
    p.box(1, 3, 23, 21, WHITE, DARK)
    p.fill(2, 4, 22, 7, FACE)
    p.fill(2, 4, 6, 20, FACE)
    for x in (6, 12, 17):
        p.line(x, 4, x, 20, SHADOW)
    for y in (7, 11, 15):
        p.line(2, y, 21, y, SHADOW)
    if texts:
        for x in (8, 14, 19):
            for y in (9, 13, 17):
                p.fill(x, y, x + 2, y + 1, NAVY)


def cube(p, colour):
    p.fill(5, 9, 15, 19, colour)
    p.frame(5, 9, 15, 19, DARK)
    for i in range(5):
        p.line(6 + i, 8 - i, 19 - 4 + i, 8 - i, tuple(min(255, c + 60) for c in colour))
        p.line(15 + i, 18 - i, 15 + i, 9 - i, tuple(c // 2 for c in colour))
    p.line(5, 9, 9, 5, DARK)
    p.line(9, 5, 19, 5, DARK)
    p.line(19, 5, 19, 15, DARK)
    p.line(15, 9, 19, 5, DARK)
    p.line(15, 19, 19, 15, DARK)


def clock(p):
    p.disc(11.5, 12.5, 9, WHITE, DARK)
    p.line(12, 13, 12, 6, BLACK)
    p.line(12, 13, 16, 13, RED)
    p.fill(10, 1, 14, 3, DARK)


def lightning(p, colour=YELLOW):
    points = [(14, 1), (6, 13), (11, 13), (8, 23), (18, 9), (13, 9), (17, 1)]
    for y in range(24):
        xs = []
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 <= y < y1) or (y1 <= y < y0):
                xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(int(a + 0.5), int(b + 0.5) + 1):
                p.put(x, y, colour)
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        p.line(x0, y0, x1, y1, BROWN)


def actions(p, colour):
    p.box(2, 2, 22, 22, WHITE, DARK)
    for i, y in enumerate((5, 10, 15)):
        p.triangle(6, y + 1, 3, "right", (colour, GREEN, RED)[i])
        p.fill(10, y, 19, y + 2, DARK)


def button(p, accent=None):
    p.raised(1, 6, 23, 18)
    if accent:
        p.line(4, 12, 6, 14, accent)
        p.line(6, 14, 10, 9, accent)
        p.line(4, 11, 6, 13, accent)
        p.line(6, 13, 10, 8, accent)
        p.fill(12, 11, 20, 13, BLACK)
    else:
        p.fill(7, 11, 17, 13, BLACK)


def check(p, x, y, ticked=True):
    p.sunken(x, y, x + 10, y + 10)
    if ticked:
        for i, (tx, ty) in enumerate(((2, 4), (3, 5), (4, 6), (5, 5), (6, 4), (7, 3))):
            p.fill(x + tx, y + ty, x + tx + 1, y + ty + 2, BLACK)


def radio(p, x, y, chosen=True):
    p.disc(x + 4, y + 4, 4.4, WHITE, SHADOW)
    if chosen:
        p.disc(x + 4, y + 4, 1.6, BLACK)


def combo(p, inner=None):
    p.sunken(1, 7, 23, 17)
    p.raised(14, 9, 21, 15)
    p.triangle(17, 12, 3, "down", BLACK)
    if inner == "colour":
        p.box(4, 9, 12, 15, RED, DARK)
    elif inner == "folder":
        folder(p, 3, 8)
    elif inner == "icon":
        p.box(3, 9, 7, 14, BLUE, NAVY)
        p.fill(8, 11, 13, 12, BLACK)
    elif inner == "date":
        p.text(3, 9, "1", BLACK)
        p.fill(7, 14, 12, 15, BLACK)
    else:
        p.fill(4, 11, 12, 12, BLACK)


def draw(name):
    p = Picture(24, 24)
    n = name
    if n == "TACTIONLIST":
        actions(p, BLUE)
    elif n == "TACTIONMANAGER":
        actions(p, ORANGE)
        gear(p, 17, 17, DARK)
    elif n == "TACTIONMAINMENUBAR":
        menu_bar(p, ORANGE)
    elif n == "TACTIONPOPUPMENU":
        popup(p, ORANGE)
    elif n == "TACTIONTOOLBAR":
        toolbar(p, 7, (ORANGE, ORANGE, GREEN))
    elif n == "TANIMATE":
        p.box(1, 5, 23, 19, DARK, BLACK)
        for x in range(3, 22, 4):
            p.fill(x, 6, x + 2, 8, WHITE)
            p.fill(x, 16, x + 2, 18, WHITE)
        p.fill(3, 9, 11, 15, SKY)
        p.fill(13, 9, 21, 15, SKY)
        p.disc(7, 12, 1.5, YELLOW)
        p.disc(18, 12, 1.5, YELLOW)
    elif n == "TAPPLICATIONEVENTS":
        lightning(p)
    elif n == "TBEVEL":
        p.sunken(2, 4, 22, 20, FACE)
        p.raised(5, 7, 19, 17)
    elif n == "TBITBTN":
        button(p, GREEN)
    elif n == "TBUTTON":
        button(p)
    elif n == "TCHECKBOX":
        check(p, 2, 7)
        p.fill(13, 11, 22, 12, BLACK)
    elif n == "TCHECKLISTBOX":
        p.sunken(1, 1, 23, 23)
        for i, y in enumerate((4, 10, 16)):
            check(p, 3, y - 1, i != 1)
            p.fill(14, y + 3, 20, y + 4, BLACK)
    elif n == "TCLIENTSOCKET":
        plug(p, True, GREEN)
    elif n == "TSERVERSOCKET":
        plug(p, False, RED)
    elif n == "TCOLORBOX":
        combo(p, "colour")
    elif n == "TCOLORDIALOG":
        x0, y0, x1, y1 = window(p)
        for i, colour in enumerate((RED, GREEN, BLUE, YELLOW, PURPLE, TEAL)):
            x, y = x0 + 1 + (i % 3) * 6, y0 + 1 + (i // 3) * 5
            p.box(x, y, x + 5, y + 4, colour, DARK)
    elif n == "TCOMADMINCATALOG":
        cube(p, PURPLE)
        gear(p, 18, 18, DARK)
    elif n == "TCOMBOBOX":
        combo(p)
    elif n == "TCOMBOBOXEX":
        combo(p, "icon")
    elif n == "TCOMPONENT" or n == "CONTAINER":
        cube(p, BLUE if n == "TCOMPONENT" else TEAL)
    elif n == "TCONTROLBAR":
        toolbar(p, 2)
        toolbar(p, 13, (YELLOW, TEAL, PURPLE))
    elif n == "TCOOLBAR":
        p.raised(1, 3, 23, 12)
        p.raised(1, 12, 23, 21)
        for y in (4, 13):
            p.line(3, y + 1, 3, y + 6, SHADOW)
            p.line(4, y + 1, 4, y + 6, WHITE)
        p.fill(7, 5, 12, 10, BLUE)
        p.fill(7, 14, 20, 19, WHITE)
        p.frame(7, 14, 20, 19, SHADOW)
    elif n == "TCUSTOMIZEDLG":
        x0, y0, x1, y1 = window(p)
        p.raised(x0, y0, x1, y0 + 6)
        for i, colour in enumerate((RED, GREEN, BLUE)):
            p.fill(x0 + 2 + i * 5, y0 + 2, x0 + 5 + i * 5, y0 + 4, colour)
        list_lines(p, x0 + 2, y0 + 8, x1 - 2, y1, BLACK, 2)
    elif n == "TDATETIMEPICKER":
        combo(p, "date")
    elif n in ("TDDECLIENTCONV", "TDDECLIENTITEM", "TDDESERVERCONV", "TDDESERVERITEM"):
        dde(p, "SERVER" in n, n.endswith("ITEM"))
    elif n == "TDRAWGRID":
        grid(p, False)
        p.disc(14.5, 13.5, 2.5, RED)
    elif n == "TSTRINGGRID":
        grid(p, True)
    elif n == "TVALUELISTEDITOR":
        p.box(1, 3, 23, 21, WHITE, DARK)
        p.fill(2, 4, 22, 7, FACE)
        p.line(11, 4, 11, 20, SHADOW)
        for y in (7, 11, 15):
            p.line(2, y, 21, y, SHADOW)
        for y in (9, 13, 17):
            p.fill(3, y, 9, y + 1, BLACK)
            p.fill(13, y, 20, y + 1, NAVY)
    elif n == "TEDIT":
        edit_field(p)
        p.fill(4, 11, 11, 12, BLACK)
        p.line(13, 10, 13, 14, BLACK)
    elif n == "TLABELEDEDIT":
        p.text(2, 1, "A", NAVY)
        edit_field(p, 11, 19)
        p.fill(4, 14, 12, 15, BLACK)
    elif n == "TMASKEDIT":
        edit_field(p)
        p.text(4, 9, "#", BLACK)
        p.text(11, 9, "#", BLACK)
    elif n == "TIPADDRESS":
        edit_field(p)
        for x in (4, 9, 14, 19):
            p.fill(x, 11, x + 2, 13, BLACK)
        for x in (7, 12, 17):
            p.put(x, 13, BLACK)
    elif n == "TFINDDIALOG":
        x0, y0, x1, y1 = window(p)
        magnifier(p, x0 + 3, y0)
    elif n == "TREPLACEDIALOG":
        x0, y0, x1, y1 = window(p)
        magnifier(p, x0, y0)
        p.line(x0 + 11, y0 + 8, x1 - 1, y0 + 8, RED)
        p.triangle(x1 - 2, y0 + 8, 3, "right", RED)
    elif n == "TFONTDIALOG":
        x0, y0, x1, y1 = window(p)
        p.text(x0 + 3, y0 + 2, "A", BLACK)
        p.text(x0 + 9, y0 + 2, "B", RED)
    elif n == "TOPENDIALOG":
        x0, y0, x1, y1 = window(p)
        folder(p, x0 + 4, y0 + 1)
    elif n == "TSAVEDIALOG":
        x0, y0, x1, y1 = window(p)
        disk(p, x0 + 4, y0 + 1)
    elif n == "TOPENPICTUREDIALOG":
        x0, y0, x1, y1 = window(p)
        folder(p, x0, y0 + 1)
        photo(p, x0 + 8, y0 + 2, 9, 8)
    elif n == "TSAVEPICTUREDIALOG":
        x0, y0, x1, y1 = window(p)
        disk(p, x0, y0 + 1)
        photo(p, x0 + 9, y0 + 2, 8, 8)
    elif n == "TPAGESETUPDIALOG":
        x0, y0, x1, y1 = window(p)
        p.box(x0 + 5, y0, x0 + 13, y1, WHITE, DARK)
        list_lines(p, x0 + 7, y0 + 2, x0 + 11, y1 - 1, SHADOW, 2)
    elif n == "TPRINTDIALOG":
        x0, y0, x1, y1 = window(p)
        printer(p, x0 + 3, y0)
    elif n == "TPRINTERSETUPDIALOG":
        x0, y0, x1, y1 = window(p)
        printer(p, x0, y0)
        gear(p, x1 - 3, y1 - 3, DARK)
    elif n == "TGROUPBOX":
        p.frame(2, 6, 22, 22, SHADOW)
        p.frame(3, 7, 23, 23, WHITE)
        p.fill(5, 5, 13, 8, KEY)
        p.fill(6, 6, 12, 7, BLACK)
    elif n == "TRADIOGROUP":
        p.frame(1, 4, 23, 23, SHADOW)
        p.fill(4, 3, 12, 6, KEY)
        p.fill(5, 4, 11, 5, BLACK)
        radio(p, 4, 8)
        radio(p, 4, 14, False)
        p.fill(14, 12, 20, 13, BLACK)
        p.fill(14, 18, 20, 19, BLACK)
    elif n == "TRADIOBUTTON":
        radio(p, 2, 7)
        p.fill(13, 11, 22, 12, BLACK)
    elif n == "THEADERCONTROL":
        for x0, x1 in ((1, 9), (9, 17), (17, 23)):
            p.raised(x0, 7, x1, 16)
            p.fill(x0 + 2, 11, x1 - 3, 12, BLACK)
    elif n == "THOTKEY":
        p.raised(2, 4, 13, 15)
        p.text(5, 6, "K", BLACK)
        p.raised(11, 10, 22, 21)
        p.text(14, 12, "A", BLACK)
    elif n == "TIMAGE":
        photo(p, 2, 4, 20, 16)
    elif n == "TIMAGELIST":
        p.box(8, 2, 22, 13, SKY, DARK)
        p.box(5, 6, 19, 17, YELLOW, DARK)
        photo(p, 2, 10, 14, 11)
    elif n == "TLABEL":
        p.text(5, 8, "A", NAVY)
        p.text(11, 8, "B", NAVY)
    elif n == "TSTATICTEXT":
        p.sunken(2, 5, 22, 19, FACE)
        p.text(6, 8, "A", BLACK)
        p.text(12, 8, "B", BLACK)
    elif n == "TLISTBOX":
        p.sunken(2, 2, 22, 22)
        p.fill(4, 7, 20, 10, NAVY)
        list_lines(p, 5, 5, 17, 20, BLACK, 3)
        p.fill(5, 8, 17, 9, WHITE)
    elif n == "TLISTVIEW":
        p.sunken(1, 1, 23, 23)
        for x, y in ((4, 4), (13, 4), (4, 13), (13, 13)):
            p.box(x, y, x + 7, y + 5, BLUE, NAVY)
            p.fill(x + 1, y + 6, x + 6, y + 7, BLACK)
    elif n == "TSHELLLISTVIEW":
        p.sunken(1, 1, 23, 23)
        for x, y in ((3, 4), (13, 4), (3, 14), (13, 14)):
            folder(p, x, y - 1)
    elif n == "TSHELLTREEVIEW":
        tree(p, True)
    elif n == "TTREEVIEW":
        tree(p, False)
    elif n == "TSHELLCOMBOBOX":
        combo(p, "folder")
    elif n == "TMAINMENU":
        menu_bar(p)
    elif n == "TPOPUPMENU":
        popup(p)
    elif n == "TMEDIAPLAYER":
        for i, x in enumerate((1, 9, 17)):
            p.raised(x, 7, x + 7, 17)
        p.triangle(4, 12, 3, "right", GREEN)
        p.fill(11, 10, 15, 14, BLACK)
        p.fill(19, 10, 20, 14, BLACK)
        p.fill(21, 10, 22, 14, BLACK)
    elif n == "TMEMO":
        p.sunken(2, 2, 22, 22)
        list_lines(p, 5, 5, 19, 20, BLACK, 3)
    elif n == "TRICHEDIT":
        p.sunken(2, 2, 22, 22)
        for i, y in enumerate(range(5, 20, 3)):
            p.fill(5, y, 19 - (i % 2) * 4, y + 1, (BLACK, RED, BLUE, GREEN, BLACK)[i])
    elif n == "TMONTHCALENDAR":
        calendar(p, 2, 3, 20, 18)
    elif n == "TNAVACTIONBAR":
        p.box(1, 5, 23, 19, FACE, DARK)
        p.triangle(5, 12, 4, "left", NAVY)
        p.triangle(19, 12, 4, "right", NAVY)
        p.fill(9, 10, 15, 14, GREEN)
    elif n == "TOLECONTAINER":
        p.box(1, 2, 23, 22, WHITE, DARK)
        p.box(5, 6, 19, 18, SKY, NAVY)
        p.box(9, 9, 15, 15, YELLOW, BROWN)
    elif n == "TPAGECONTROL":
        tabs(p, True)
    elif n == "TTABCONTROL":
        tabs(p, False)
    elif n == "TPAGESCROLLER":
        p.box(5, 5, 19, 19, WHITE, DARK)
        p.raised(1, 5, 5, 19)
        p.raised(19, 5, 23, 19)
        p.triangle(3, 12, 2, "left", BLACK)
        p.triangle(21, 12, 2, "right", BLACK)
    elif n == "TPAINTBOX":
        p.frame(2, 2, 22, 22, SHADOW)
        p.line(5, 18, 17, 6, BROWN)
        p.line(6, 18, 18, 6, BROWN)
        p.disc(17.5, 6.5, 2.5, RED)
        p.disc(8, 8, 2, BLUE)
        p.disc(15, 17, 2, GREEN)
    elif n == "TPANEL":
        p.raised(2, 4, 22, 20)
        p.fill(8, 11, 16, 12, BLACK)
    elif n == "TPROGRESSBAR":
        p.sunken(1, 8, 23, 16)
        for x in range(3, 15, 4):
            p.fill(x, 10, x + 3, 14, NAVY)
    elif n == "TSCROLLBAR":
        p.fill(1, 8, 23, 16, (230, 230, 230))
        p.raised(1, 8, 8, 16)
        p.raised(16, 8, 23, 16)
        p.raised(9, 8, 14, 16)
        p.triangle(4, 12, 2, "left", BLACK)
        p.triangle(19, 12, 2, "right", BLACK)
    elif n == "TSCROLLBOX":
        p.box(1, 1, 23, 23, WHITE, DARK)
        p.fill(17, 2, 22, 22, (230, 230, 230))
        p.fill(2, 17, 22, 22, (230, 230, 230))
        p.raised(17, 4, 22, 10)
        p.raised(4, 17, 10, 22)
        p.box(4, 4, 14, 14, SKY, NAVY)
    elif n == "TSHAPE":
        p.box(2, 9, 12, 21, BLUE, NAVY)
        p.disc(15.5, 8.5, 6, YELLOW, BROWN)
    elif n == "TSPEEDBUTTON":
        p.raised(3, 3, 21, 21)
        p.disc(11.5, 11.5, 4.5, GREEN, DARK)
    elif n == "TSPLITTER":
        p.box(2, 2, 9, 22, SKY, DARK)
        p.box(15, 2, 22, 22, SKY, DARK)
        p.fill(11, 2, 13, 22, SHADOW)
        p.triangle(5, 12, 3, "left", BLACK)
        p.triangle(19, 12, 3, "right", BLACK)
    elif n == "TSTANDARDCOLORMAP":
        palette(p, (RED, GREEN, BLUE, YELLOW, FACE, SHADOW, WHITE, DARK, NAVY))
    elif n == "TTWILIGHTCOLORMAP":
        palette(p, ((20, 20, 60), (60, 40, 100), (120, 60, 120), (30, 30, 30), (80, 80, 120),
                    (200, 120, 90), (10, 10, 40), (100, 100, 160), (240, 180, 120)))
    elif n == "TXPCOLORMAP":
        palette(p, ((0, 84, 227), (61, 149, 255), (236, 233, 216), (49, 106, 197),
                    (255, 255, 255), (172, 168, 153), (33, 161, 33), (214, 223, 247), (0, 0, 0)))
    elif n == "TSTATUSBAR":
        p.fill(1, 14, 23, 21, FACE)
        p.sunken(2, 15, 14, 20, FACE)
        p.sunken(15, 15, 22, 20, FACE)
        p.fill(4, 17, 11, 18, BLACK)
        p.box(1, 3, 23, 14, WHITE, SHADOW)
    elif n == "TTIMER":
        clock(p)
    elif n == "TTOOLBAR":
        toolbar(p)
    elif n == "TTRACKBAR":
        p.sunken(2, 10, 22, 14)
        for x in range(3, 22, 3):
            p.put(x, 19, BLACK)
            p.put(x, 20, BLACK)
        p.raised(9, 5, 14, 18)
        p.triangle(11, 18, 3, "down", SHADOW)
    elif n == "TUPDOWN":
        p.raised(6, 1, 18, 12)
        p.raised(6, 12, 18, 23)
        p.triangle(12, 6, 4, "up", BLACK)
        p.triangle(12, 17, 4, "down", BLACK)
    elif n == "TXPMANIFEST":
        p.box(4, 1, 20, 23, PAPER, DARK)
        p.text(6, 3, "X", (0, 84, 227))
        p.text(12, 3, "P", (33, 161, 33))
        list_lines(p, 6, 12, 18, 21, SHADOW, 2)
    else:
        raise SystemExit("make_pictures.py: no picture for " + name)
    # The transparent colour stays where it is read from.
    p.put(0, 23, KEY)
    return p


PLACEHOLDERS = """TACTIONLIST TACTIONMAINMENUBAR TACTIONMANAGER TACTIONPOPUPMENU TACTIONTOOLBAR TANIMATE
TAPPLICATIONEVENTS TBEVEL TBITBTN TBUTTON TCHECKBOX TCHECKLISTBOX TCLIENTSOCKET TCOLORBOX
TCOLORDIALOG TCOMADMINCATALOG TCOMBOBOX TCOMBOBOXEX TCOMPONENT TCONTROLBAR TCOOLBAR TCUSTOMIZEDLG
TDATETIMEPICKER TDDECLIENTCONV TDDECLIENTITEM TDDESERVERCONV TDDESERVERITEM TDRAWGRID TEDIT
TFINDDIALOG TFONTDIALOG TGROUPBOX THEADERCONTROL THOTKEY TIMAGE TIMAGELIST TIPADDRESS TLABEL
TLABELEDEDIT TLISTBOX TLISTVIEW TMAINMENU TMASKEDIT TMEDIAPLAYER TMEMO TMONTHCALENDAR
TNAVACTIONBAR TOLECONTAINER TOPENDIALOG TOPENPICTUREDIALOG TPAGECONTROL TPAGESCROLLER
TPAGESETUPDIALOG TPAINTBOX TPANEL TPOPUPMENU TPRINTDIALOG TPRINTERSETUPDIALOG TPROGRESSBAR
TRADIOBUTTON TRADIOGROUP TREPLACEDIALOG TRICHEDIT TSAVEDIALOG TSAVEPICTUREDIALOG TSCROLLBAR
TSCROLLBOX TSERVERSOCKET TSHAPE TSHELLCOMBOBOX TSHELLLISTVIEW TSHELLTREEVIEW TSPEEDBUTTON
TSPLITTER TSTANDARDCOLORMAP TSTATICTEXT TSTATUSBAR TSTRINGGRID TTABCONTROL TTIMER TTOOLBAR
TTRACKBAR TTREEVIEW TTWILIGHTCOLORMAP TUPDOWN TVALUELISTEDITOR TXPCOLORMAP TXPMANIFEST
CONTAINER""".split()


def bmp_bytes(p):
    stride = (p.width * 3 + 3) & ~3
    rows = []
    for row in reversed(p.rows):
        line = b"".join(bytes((b, g, r)) for r, g, b in row)
        rows.append(line + b"\0" * (stride - len(line)))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, p.width, p.height, 1, 24, 0, len(pixels), 2835, 2835,
                       0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54) + info + pixels


def icon_bytes(p, hotspot=None):
    """An icon (or, with a hot spot, a cursor) of one 32-bit image; key pixels are transparent."""
    xor = b"".join(bytes((b, g, r, 0 if (r, g, b) == KEY else 255)) for row in reversed(p.rows)
                   for r, g, b in row)
    mask_stride = ((p.width + 31) // 32) * 4
    mask = b""
    for row in reversed(p.rows):
        line = bytearray(mask_stride)
        for x, colour in enumerate(row):
            if colour == KEY:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(line)
    info = struct.pack("<IiiHHIIiiII", 40, p.width, p.height * 2, 1, 32, 0, len(xor) + len(mask),
                       0, 0, 0, 0)
    image = info + xor + mask
    kind = 2 if hotspot else 1
    planes, bits = hotspot if hotspot else (1, 32)
    header = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", p.width % 256, p.height % 256, 0, 0, planes, bits, len(image),
                        6 + 16)
    return header + entry + image


def drop_mark(position):
    """An arrow pointing at where the dragged item lands: above the item, into it, below it."""
    p = Picture(16, 16)
    y = {"TARGETTOP": 2, "TARGETITEM": 7, "TARGETBOTTOM": 12}[position]
    for i in range(5):
        p.line(1 + i, y - i, 1 + i, y + i, BLACK)
    p.fill(6, y - 1, 15, y + 2, BLACK)
    for i in range(1, 4):
        p.line(1 + i, y - i + 1, 1 + i, y + i - 1, (230, 30, 30))
    p.fill(6, y, 14, y + 1, (230, 30, 30))
    if position == "TARGETITEM":
        p.frame(9, 3, 15, 13, BLACK)
    return p


def grid_pictures():
    """The inspector grid's pictures in black on the transparent colour: a drop-down arrow, up and
    down arrows, an ellipsis, and the plus and minus boxes. The boxes keep to the 16 standard
    colours and have a black frame: the grid paints what lies inside the frame from (2, 2) in the
    window colour."""
    pictures = {}
    p = Picture(9, 6)
    for i in range(4):
        p.line(1 + i, 1 + i, 7 - i, 1 + i, BLACK)
    pictures["DROPDOWN"] = p
    p = Picture(7, 10)
    for i in range(3):
        p.line(3 - i, 1 + i, 3 + i, 1 + i, BLACK)
        p.line(3 - i, 8 - i, 3 + i, 8 - i, BLACK)
    pictures["UPDOWN"] = p
    # Only above and below the dots: the button's face is no wider than the picture.
    p = Picture(10, 4)
    for x in (0, 4, 8):
        p.fill(x, 1, x + 2, 3, BLACK)
    pictures["DIALOG"] = p
    for name in ("EXPAND", "COLLAPSE"):
        p = Picture(9, 9)
        p.box(0, 0, 9, 9, WHITE)
        for x, y in ((0, 0), (8, 0), (0, 8), (8, 8)):
            p.put(x, y, KEY)
        p.line(2, 4, 6, 4, BLACK)
        if name == "EXPAND":
            p.line(4, 2, 4, 6, BLACK)
        pictures[name] = p
    return pictures


def updown_cursor():
    """A double arrow up and down with a bar between the heads, hot spot in its middle."""
    p = Picture(32, 32)
    cx, cy = 15, 15
    for direction, tip in (("up", cy - 10), ("down", cy + 10)):
        for i in range(6):
            y = tip + i if direction == "up" else tip - i
            p.line(cx - i, y, cx + i, y, BLACK)
        for i in range(1, 5):
            y = tip + i if direction == "up" else tip - i
            p.line(cx - i + 1, y, cx + i - 1, y, WHITE)
    p.fill(cx - 1, cy - 5, cx + 2, cy + 6, BLACK)
    p.fill(cx, cy - 5, cx + 1, cy + 6, WHITE)
    p.fill(cx - 6, cy - 1, cx + 7, cy + 2, BLACK)
    p.fill(cx - 5, cy, cx + 6, cy + 1, WHITE)
    return p, (cx, cy)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    lines = ["// Generated by make_pictures.py: the UI library's design-time pictures.\n"]

    def write(file_name, data):
        path = os.path.join(out, file_name)
        with open(path, "wb") as f:
            f.write(data)
        return path.replace("\\", "/")

    # DIALOG is a word of the resource language, so its name is quoted; it comes first because
    # the compiler joins a quoted name to the quoted file name before it.
    for name, picture in sorted(grid_pictures().items(), key=lambda item: item[0] != "DIALOG"):
        quoted = '"%s"' % name if name == "DIALOG" else name
        lines.append('%s BITMAP "%s"\n' % (quoted, write(name.lower() + ".bmp", bmp_bytes(picture))))
    for name in PLACEHOLDERS:
        lines.append('%s BITMAP "%s"\n' % (name, write(name.lower() + ".bmp", bmp_bytes(draw(name)))))
    for name in ("TARGETTOP", "TARGETITEM", "TARGETBOTTOM"):
        lines.append('%s ICON "%s"\n' % (name, write(name.lower() + ".ico", icon_bytes(drop_mark(name)))))
    for name in balloon_pictures.NAMES:
        picture = Picture(16, 16)
        balloon_pictures.paint(name, picture)
        lines.append('%s BITMAP "%s"\n' % (name, write(name.lower() + ".bmp", bmp_bytes(picture))))
    cursor, hotspot = updown_cursor()
    lines.append('UPDOWN CURSOR "%s"\n' % write("updown.cur", icon_bytes(cursor, hotspot)))
    with open(os.path.join(out, "ui_pictures.rc"), "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
