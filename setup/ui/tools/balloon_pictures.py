"""The program's own balloon's bitmaps, 16 by 16, for make_pictures.py: the error, information and
warning icons, and the close button at rest, under the mouse and pressed. Each is painted through
the picture's put(x, y, colour) over the picture's transparent background."""

NAMES = ["IDB_BALLOON_ERROR", "IDB_BALLOON_INFO", "IDB_BALLOON_WARNING",
         "IDB_BALLOON_BUTTON_CLOSE_INACTIVE", "IDB_BALLOON_BUTTON_CLOSE_ACTIVE",
         "IDB_BALLOON_BUTTON_CLOSE_PUSHED"]


def _cross(x, y):
    return 4 <= x <= 11 and 4 <= y <= 11 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1)


def _disc(p, colour, mark):
    for y in range(16):
        for x in range(16):
            d = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if d > 60:
                continue
            if d > 48:
                p.put(x, y, tuple(c * 2 // 3 for c in colour))
            else:
                p.put(x, y, (255, 255, 255) if mark(x, y) else colour)


def _warning(p):
    """A yellow triangle with a dark edge and a black exclamation mark."""
    for y in range(1, 15):
        half = (y - 1) / 2.0 + 0.5
        for x in range(16):
            if abs(x - 7.5) > half:
                continue
            if y == 14 or abs(x - 7.5) > half - 1.2:
                p.put(x, y, (150, 110, 0))
            elif x in (7, 8) and (5 <= y <= 9 or y == 12):
                p.put(x, y, (0, 0, 0))
            else:
                p.put(x, y, (250, 205, 30))


def _close(p, box, fill, ink):
    for y in range(16):
        for x in range(16):
            if box and (x in (0, 15) or y in (0, 15)):
                p.put(x, y, box)
            elif _cross(x, y):
                p.put(x, y, ink)
            elif box:
                p.put(x, y, fill)


def paint(name, p):
    if name == "IDB_BALLOON_ERROR":
        _disc(p, (210, 40, 40), _cross)
    elif name == "IDB_BALLOON_INFO":
        _disc(p, (40, 100, 210),
              lambda x, y: x in (7, 8) and (y in (3, 4) or 6 <= y <= 12) or
              (y == 12 and 6 <= x <= 9))
    elif name == "IDB_BALLOON_WARNING":
        _warning(p)
    elif name == "IDB_BALLOON_BUTTON_CLOSE_INACTIVE":
        _close(p, None, None, (110, 110, 110))
    elif name == "IDB_BALLOON_BUTTON_CLOSE_ACTIVE":
        _close(p, (90, 90, 90), (255, 255, 255), (0, 0, 0))
    else:
        _close(p, (60, 60, 60), (200, 200, 200), (0, 0, 0))
