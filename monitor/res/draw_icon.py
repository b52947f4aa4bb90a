#!/usr/bin/env python3
"""Draws the application icon, monitor/res/tessivane.ico: a screen on a stand showing
channel bars, at 32x32 and 16x16 pixels in the 16 standard VGA colours.

The .ico is committed, so the build does not need Python; run this script
again only after changing the picture:  python3 monitor/res/draw_icon.py
"""
import os
import struct

# The standard 16-colour VGA palette, in the order 4-bit bitmaps index it.
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, DARK_GREEN, LIGHT_GRAY, DARK_GRAY = 0, 2, 7, 8
RED, GREEN, YELLOW, WHITE = 9, 10, 11, 15

# Picture layouts, in pixels; rectangles are (left, top, right, bottom), inclusive.
LAYOUTS = {
    32: dict(case=(1, 2, 30, 23), screen=(4, 5, 27, 20), bar_width=2,
             bar_lefts=[5, 9, 13, 17, 21, 25], bar_heights=[6, 12, 8, 14, 4, 10],
             grid_rows=[8, 12, 16], led=(26, 22),
             neck=(13, 24, 18, 26), foot=(8, 27, 23, 29)),
    16: dict(case=(0, 1, 15, 12), screen=(2, 3, 13, 10), bar_width=2,
             bar_lefts=[3, 7, 11], bar_heights=[4, 6, 3],
             grid_rows=[], led=None,
             neck=(6, 13, 9, 13), foot=(4, 14, 11, 15)),
}


def fill(pixels, rect, colour):
    left, top, right, bottom = rect
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            pixels[y][x] = colour


def outline(pixels, rect, colour):
    left, top, right, bottom = rect
    for x in range(left, right + 1):
        pixels[top][x] = pixels[bottom][x] = colour
    for y in range(top, bottom + 1):
        pixels[y][left] = pixels[y][right] = colour


def bar_colour(level, tallest):
    """Green at the foot of a bar, yellow above it, red near the top of the scale."""
    if level < tallest * 0.5:
        return GREEN
    if level < tallest * 0.8:
        return YELLOW
    return RED


def draw(size):
    """Returns rows of palette indexes, top row first; None is transparent."""
    layout = LAYOUTS[size]
    pixels = [[None] * size for _ in range(size)]
    fill(pixels, layout['case'], LIGHT_GRAY)
    outline(pixels, layout['case'], DARK_GRAY)
    fill(pixels, layout['screen'], BLACK)
    left, _, right, bottom = layout['screen']
    for y in layout['grid_rows']:
        for x in range(left + 1, right, 2):
            pixels[y][x] = DARK_GREEN
    tallest = max(layout['bar_heights'])
    for bar_left, height in zip(layout['bar_lefts'], layout['bar_heights']):
        for level in range(height):
            for x in range(bar_left, bar_left + layout['bar_width']):
                pixels[bottom - 1 - level][x] = bar_colour(level, tallest)
    if layout['led']:
        x, y = layout['led']
        pixels[y][x] = GREEN
    fill(pixels, layout['neck'], DARK_GRAY)
    fill(pixels, layout['foot'], DARK_GRAY)
    foot_left, foot_top, foot_right, _ = layout['foot']
    fill(pixels, (foot_left + 1, foot_top, foot_right - 1, foot_top), WHITE)
    return pixels


def padded(row_bytes):
    return row_bytes + b'\0' * (-len(row_bytes) % 4)


def colour_rows(pixels):
    """4-bit colour bitmap rows, bottom row first, each padded to 4 bytes."""
    rows = []
    for row in reversed(pixels):
        indexes = [BLACK if p is None else p for p in row]
        rows.append(padded(bytes((indexes[x] << 4) | indexes[x + 1]
                                 for x in range(0, len(indexes), 2))))
    return b''.join(rows)


def mask_rows(pixels):
    """1-bit AND mask rows, bottom row first; a set bit lets the background through."""
    rows = []
    for row in reversed(pixels):
        bits = 0
        for p in row:
            bits = (bits << 1) | (p is None)
        rows.append(padded(bits.to_bytes(len(row) // 8, 'big')))
    return b''.join(rows)


def icon_image(size):
    pixels = draw(size)
    colours, mask = colour_rows(pixels), mask_rows(pixels)
    # BITMAPINFOHEADER: the height counts the colour bitmap and the mask.
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 4, 0,
                         len(colours) + len(mask), 0, 0, 0, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + colours + mask


def icon_file(sizes):
    images = [icon_image(size) for size in sizes]
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b''
    for size, image in zip(sizes, images):
        entries += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return directory + entries + b''.join(images)


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'tessivane.ico')
    with open(path, 'wb') as out:
        out.write(icon_file([32, 16]))


if __name__ == '__main__':
    main()
