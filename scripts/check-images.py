#!/usr/bin/env python3
"""Reads the images in resources/ back and checks their layout: sizes, bit
depths, the olive transparent corner of the glyphs, the cursor's hot spot and
pixel rule, the icon's two images. Exits non-zero on the first fault."""

import os
import struct
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
OLIVE = (128, 128, 0)


def load(name):
    with open(os.path.join(ROOT, name), "rb") as f:
        return f.read()


def info_header(data, at):
    fields = struct.unpack_from("<IiiHHIIiiII", data, at)
    assert fields[0] == 40, "not a BITMAPINFOHEADER"
    return fields


def check_bmp(name, width, height):
    data = load(name)
    magic, size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    assert magic == b"BM" and size == len(data), f"{name}: bad file header"
    _, w, h, planes, bits, compression = info_header(data, 14)[:6]
    assert (w, h, planes, bits, compression) == (width, height, 1, 24, 0), f"{name}: {w}x{h} {bits} bpp"
    row_len = (width * 3 + 3) & ~3
    assert len(data) == offset + row_len * height, f"{name}: pixel data size"

    def pixel(x, y):  # y from the top
        at = offset + (height - 1 - y) * row_len + 3 * x
        b, g, r = data[at : at + 3]
        return (r, g, b)

    assert pixel(0, height - 1) == OLIVE, f"{name}: bottom-left pixel is not olive"
    half = width // 2
    for x0 in (0, half):
        cell = [pixel(x0 + x, y) for y in range(height) for x in range(half)]
        drawn = sum(1 for p in cell if p != OLIVE)
        assert 0 < drawn < len(cell) // 2, f"{name}: image at x={x0} is empty or full"
        # Only the glyph may touch the border ring of its cell; keep one pixel free.
        edge = [pixel(x0 + x, y) for y in range(height) for x in range(half) if x in (0, half - 1) or y in (0, height - 1)]
        assert all(p == OLIVE for p in edge), f"{name}: image at x={x0} reaches the cell's edge"
    grey = {pixel(half + x, y) for y in range(height) for x in range(half)}
    assert grey <= {OLIVE, (128, 128, 128), (255, 255, 255)}, f"{name}: disabled image has colours {grey}"
    print(f"{name}: ok")


def check_cur():
    name = "qcursor.cur"
    data = load(name)
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 2, 1), f"{name}: not a one-image cursor"
    w, h, colours, _, hot_x, hot_y, size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    assert (w, h, hot_x, hot_y) == (32, 32, 7, 4), f"{name}: {w}x{h} hot spot ({hot_x}, {hot_y})"
    assert offset + size == len(data), f"{name}: image size"
    _, bw, bh, _, bits, compression = info_header(data, offset)[:6]
    assert (bw, bh, bits, compression) == (32, 64, 1, 0), f"{name}: image header"
    palette = data[offset + 40 : offset + 48]
    assert palette == bytes((0, 0, 0, 0, 255, 255, 255, 0)), f"{name}: palette"
    xor = data[offset + 48 : offset + 48 + 128]
    and_ = data[offset + 176 : offset + 176 + 128]
    assert len(and_) == 128 and offset + 304 == len(data), f"{name}: mask sizes"

    def bit(plane, x, y):
        return (plane[(31 - y) * 4 + x // 8] >> (7 - x % 8)) & 1

    for y in range(32):
        for x in range(32):
            assert not (bit(and_, x, y) and bit(xor, x, y)), f"{name}: inverted pixel at ({x}, {y})"
    opaque = lambda x, y: not bit(and_, x, y)
    white = lambda x, y: opaque(x, y) and bit(xor, x, y)
    assert opaque(7, 4) and not white(7, 4), f"{name}: the hot spot is not the black arrow tip"
    assert not opaque(6, 4) and not opaque(7, 3) and not opaque(6, 3), f"{name}: pixels beyond the tip"
    assert white(8, 7), f"{name}: the arrow has no white body"
    qmark = [(x, y) for y in range(32) for x in range(17, 32) if opaque(x, y)]
    assert qmark and min(x for x, _ in qmark) >= 17 and max(x for x, _ in qmark) <= 28, f"{name}: mark columns"
    assert 6 <= min(y for _, y in qmark) and max(y for _, y in qmark) <= 22, f"{name}: mark rows"
    assert any(opaque(x, y) and not white(x, y) for x, y in qmark), f"{name}: mark has no black"
    print(f"{name}: ok")


def check_ico():
    name = "kivhdemo.ico"
    data = load(name)
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    assert (reserved, kind, count) == (0, 1, 2), f"{name}: not a two-image icon"
    sizes = []
    for i in range(count):
        w, h, _, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        assert offset + size <= len(data), f"{name}: image {i} out of the file"
        _, bw, bh, _, bbits, compression = info_header(data, offset)[:6]
        assert (bw, bh, bbits, compression) == (w, 2 * h, 32, 0) and bits == 32, f"{name}: image {i} header"
        mask_row = ((w + 31) // 32) * 4
        assert size == 40 + w * h * 4 + mask_row * h, f"{name}: image {i} size"
        pixels = data[offset + 40 : offset + 40 + w * h * 4]
        alpha = pixels[3::4]
        assert alpha[0] == 0 and max(alpha) == 255, f"{name}: image {i} transparency"
        sizes.append(w)
    assert sorted(sizes) == [16, 32], f"{name}: sizes {sizes}"
    print(f"{name}: ok")


def main():
    check_bmp("qmark.bmp", 40, 20)
    check_bmp("bbok.bmp", 36, 18)
    check_bmp("bbcancel.bmp", 36, 18)
    check_cur()
    check_ico()
    return 0


if __name__ == "__main__":
    sys.exit(main())
