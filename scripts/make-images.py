#!/usr/bin/env python3
"""Writes the demonstration's images into resources/: the question-mark glyph,
the OK and Cancel button glyphs, the question cursor and the application icon.

Every picture is drawn from the small pixel maps below, so a run always gives
byte-identical files. Run from anywhere: python3 scripts/make-images.py
"""

import os
import struct
import sys

OLIVE = (128, 128, 0)  # the glyphs' transparent colour
GREY = (128, 128, 128)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
NAVY = (0, 0, 128)
CYAN = (0, 255, 255)
TEAL = (0, 128, 128)
GREEN = (0, 128, 0)
LIME = (0, 255, 0)
DARK_GREEN = (0, 64, 0)
RED = (255, 0, 0)
MAROON = (128, 0, 0)

NEIGHBOURS8 = [(dx, dy) for dy in (-1, 0, 1) for dx in (-1, 0, 1) if (dx, dy) != (0, 0)]


def art(rows, x0=0, y0=0):
    """The set of '#' cells of a pixel map, moved by (x0, y0)."""
    return {(x0 + x, y0 + y) for y, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}


def dilate(cells):
    """The ring of pixels that touch the shape (8-neighbourhood), outside it."""
    ring = {(x + dx, y + dy) for (x, y) in cells for dx, dy in NEIGHBOURS8}
    return ring - cells


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, cells, colour, dx=0, dy=0):
        for x, y in cells:
            x, y = x + dx, y + dy
            if 0 <= x < self.width and 0 <= y < self.height:
                self.px[y][x] = colour


def shaded(canvas, body, light, dark, dx=0):
    """Body in the light colour, its lower-right edge in the dark one, for a
    raised look."""
    canvas.put(body, light, dx)
    edge = {(x, y) for (x, y) in body if (x + 1, y + 1) not in body}
    canvas.put(edge, dark, dx)


def embossed(canvas, shape, dx):
    """The classic disabled look: the shape in white one pixel down-right, the
    same shape in grey on top."""
    canvas.put(shape, WHITE, dx + 1, 1)
    canvas.put(shape, GREY, dx)


# ---------------------------------------------------------------- pictures

# The stroke of the glyph's question mark in a 20 x 20 cell; the navy outline
# is added around it.
QMARK_20 = art(
    [
        "....................",
        "....................",
        "....................",
        ".......######.......",
        "......########......",
        ".....###....###.....",
        ".....###....###.....",
        "............###.....",
        "...........###......",
        "..........###.......",
        ".........###........",
        ".........###........",
        ".........###........",
        "....................",
        "....................",
        ".........###........",
        ".........###........",
        ".........###........",
        "....................",
        "....................",
    ]
)

CHECK_18 = art(
    [
        "..................",
        "..................",
        "..................",
        "..................",
        ".............#....",
        "............###...",
        "...........###....",
        "..........###.....",
        ".........###......",
        "...#....###.......",
        "..###..###........",
        "...######.........",
        "....####..........",
        ".....##...........",
        "..................",
        "..................",
        "..................",
        "..................",
    ]
)

CROSS_18 = art(
    [
        "..................",
        "..................",
        "..................",
        "...##.......##....",
        "...###.....###....",
        "....###...###.....",
        ".....###.###......",
        "......#####.......",
        ".......###........",
        "......#####.......",
        ".....###.###......",
        "....###...###.....",
        "...###.....###....",
        "...##.......##....",
        "..................",
        "..................",
        "..................",
        "..................",
    ]
)

# The cursor's arrow, its tip at the pixel map's top-left corner: 'X' outline,
# '.' body.
ARROW = [
    "X",
    "XX",
    "X.X",
    "X..X",
    "X...X",
    "X....X",
    "X.....X",
    "X......X",
    "X.......X",
    "X....XXXXX",
    "X..X..X",
    "X.X X..X",
    "XX  X..X",
    "X    X..X",
    "     X..X",
    "      XX",
]

# The cursor's question mark (black); a white outline is added around it.
CURSOR_QMARK = [
    "..######..",
    ".########.",
    "##......##",
    "##......##",
    "........##",
    ".......##.",
    "......##..",
    ".....##...",
    "....##....",
    "....##....",
    "..........",
    "..........",
    "....##....",
    "....##....",
]

ICON_QMARK_32 = art(
    [
        "........######..........",
        "......##########........",
        ".....####....####.......",
        ".....###......###.......",
        "..............###.......",
        ".............####.......",
        "...........####.........",
        "..........####..........",
        "..........###...........",
        "........................",
        "..........###...........",
        "..........###...........",
    ]
)

ICON_QMARK_16 = art(
    [
        "..####..",
        ".##..##.",
        ".....##.",
        "....##..",
        "...##...",
        "........",
        "...##...",
    ]
)


def qmark_bitmap():
    c = Canvas(40, 20, OLIVE)
    body = QMARK_20
    c.put(dilate(body), NAVY)
    shaded(c, body, CYAN, TEAL)
    embossed(c, body, 20)
    return c


def button_glyph(stroke, outline, light, dark):
    c = Canvas(36, 18, OLIVE)
    c.put(dilate(stroke), outline)
    shaded(c, stroke, light, dark)
    embossed(c, stroke, 18)
    return c


def cursor_pixels():
    """32 x 32 map: None transparent, else BLACK or WHITE."""
    px = [[None] * 32 for _ in range(32)]
    for y, row in enumerate(ARROW):
        for x, ch in enumerate(row):
            if ch in "X.":
                px[4 + y][7 + x] = BLACK if ch == "X" else WHITE
    body = art(CURSOR_QMARK, 18, 7)
    for x, y in dilate(body):
        px[y][x] = WHITE
    for x, y in body:
        px[y][x] = BLACK
    return px


def bubble_icon(size):
    """RGBA map of a yellow speech bubble with a blue question mark."""
    s = size / 32.0
    yellow, outline, blue = (255, 255, 0), (96, 64, 0), (0, 0, 224)
    # Box corners and corner radius in 32-pixel units, then the tail's triangle.
    left, top, right, bottom, radius = 1.5, 1.5, 30.5, 22.5, 5.0
    tail = [(7.0, 21.0), (15.0, 21.0), (5.0, 30.5)]

    def inside(px, py, grow):
        x, y = px / s, py / s
        l, t, r, b = left - grow, top - grow, right + grow, bottom + grow
        rad = radius + grow
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        if l <= x <= r and t <= y <= b and (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad:
            return True
        (ax, ay), (bx, by), (qx, qy) = tail
        # Signed distances to the three edges, positive inside.
        for (x1, y1), (x2, y2) in (((ax, ay), (bx, by)), ((bx, by), (qx, qy)), ((qx, qy), (ax, ay))):
            ex, ey = x2 - x1, y2 - y1
            length = (ex * ex + ey * ey) ** 0.5
            if ((x - x1) * ey - (y - y1) * ex) / length > grow:
                return False
        return True

    n = 4  # samples per pixel side
    img = [[(0, 0, 0, 0)] * size for _ in range(size)]
    border = 1.2
    for y in range(size):
        for x in range(size):
            fill = edge = 0
            for sy in range(n):
                for sx in range(n):
                    qx, qy = x + (sx + 0.5) / n, y + (sy + 0.5) / n
                    if inside(qx, qy, -border):
                        fill += 1
                    elif inside(qx, qy, 0.0):
                        edge += 1
            total = fill + edge
            if total == 0:
                continue
            colour = tuple((fill * a + edge * b) // total for a, b in zip(yellow, outline))
            img[y][x] = colour + (255 * total // (n * n),)
    mark = ICON_QMARK_32 if size == 32 else ICON_QMARK_16
    dx, dy = (5, 6) if size == 32 else (4, 3)
    for x, y in mark:
        img[y + dy][x + dx] = blue + (255,)
    return img


# ---------------------------------------------------------------- writers


def bmp_bytes(canvas):
    """Windows BMP, BITMAPINFOHEADER, 24 bits, bottom-up rows padded to 4 bytes."""
    row_len = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(canvas.px):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(row_len - len(line))
        data += line
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + bytes(data)


def mask_rows(width, height, bit):
    """1-bit rows, bottom-up, padded to 4 bytes; bit(x, y) gives each pixel."""
    row_len = ((width + 31) // 32) * 4
    out = bytearray()
    for y in reversed(range(height)):
        line = bytearray(row_len)
        for x in range(width):
            if bit(x, y):
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def cur_bytes(px, hot_x, hot_y):
    """.cur file: one 32 x 32 two-colour image. Black is AND 0 / XOR 0, white
    AND 0 / XOR 1, transparent AND 1 / XOR 0."""
    xor = mask_rows(32, 32, lambda x, y: px[y][x] == WHITE)
    and_ = mask_rows(32, 32, lambda x, y: px[y][x] is None)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(and_), 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = info + palette + xor + and_
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return head + entry + image


def ico_bytes(images):
    """.ico file with 32-bit BGRA images (and their AND masks)."""
    blobs = []
    for img in images:
        size = len(img)
        pixels = bytearray()
        for row in reversed(img):
            for r, g, b, a in row:
                pixels += bytes((b, g, r, a))
        and_ = mask_rows(size, size, lambda x, y: img[y][x][3] == 0)
        info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(and_), 0, 0, 0, 0)
        blobs.append((size, info + bytes(pixels) + and_))
    head = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    entries = b""
    for size, blob in blobs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    return head + entries + b"".join(blob for _, blob in blobs)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    out = {
        "qmark.bmp": bmp_bytes(qmark_bitmap()),
        "bbok.bmp": bmp_bytes(button_glyph(CHECK_18, DARK_GREEN, LIME, GREEN)),
        "bbcancel.bmp": bmp_bytes(button_glyph(CROSS_18, MAROON, RED, RED)),
        "qcursor.cur": cur_bytes(cursor_pixels(), 7, 4),
        "kivhdemo.ico": ico_bytes([bubble_icon(32), bubble_icon(16)]),
    }
    for name, data in out.items():
        with open(os.path.join(root, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
