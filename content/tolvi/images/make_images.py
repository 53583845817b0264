#!/usr/bin/env python3
"""Writes the loading-screen and heads-up-display images of tolvi's own
content: DDS files (sRGB RGBA, DX10 header) and the glyph metrics of the
HUD font. The images are drawn at a fraction of their authored sizes; the
loading screen and the HUD place them by their texture windows.

Run from this folder: python3 make_images.py
"""
import os
import struct

FONT_5X7 = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000"] * 7,
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "f": ["00110", "01001", "01000", "11100", "01000", "01000", "01000"],
}


def dds(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes."""
    header = struct.pack("<4s7I44x", b"DDS ", 124, 0x100F, height, width, width * 4, 0, 1)
    pixel_format = struct.pack("<2I4s5I", 32, 0x4, b"DX10", 0, 0, 0, 0, 0)
    caps = struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    dx10 = struct.pack("<5I", 29, 3, 0, 1, 0)
    rows = bytearray()
    for y in range(height):
        for x in range(width):
            rows += bytes(pixel(x, y))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + pixel_format + caps + dx10 + rows)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def main():
    # Loading screen: a dark gradient background (authored 2560 x 1440), a
    # badge (688 x 185) with a frame, and the bar (545 x 16).
    dds("loading/background.dds", 256, 144,
        lambda x, y: mix((10, 14, 24, 255), (40, 60, 90, 255), (x / 255 + y / 143) / 2))
    dds("loading/badge.dds", 344, 93,
        lambda x, y: (200, 200, 210, 255) if x < 2 or y < 2 or x > 341 or y > 90 else (24, 28, 36, 230))
    dds("loading/bar.dds", 272, 8, lambda x, y: mix((40, 160, 90, 255), (120, 220, 140, 255), x / 271))

    # HUD badge: a dark panel with three fields at the text columns.
    dds("hud/hud_dlss.dds", 480, 48,
        lambda x, y: (90, 200, 120, 255) if y < 2 else (16, 18, 22, 220))

    # HUD font: 16 cells of 16 x 20 pixels, glyphs scaled 2x from 5 x 7.
    codes = " .0123456789Ofn"
    cell_w, cell_h = 16, 20

    def glyph_pixel(x, y):
        cell, gx = divmod(x, cell_w)
        if cell >= len(codes):
            return (0, 0, 0, 0)
        rows = FONT_5X7[codes[cell]]
        px, py = (gx - 3) // 2, (y - 3) // 2
        on = 0 <= px < 5 and 0 <= py < 7 and rows[py][px] == "1"
        return (255, 255, 255, 255) if on else (0, 0, 0, 0)

    dds("hud/font_lato_20.dds", cell_w * 16, cell_h, glyph_pixel)
    with open("hud/font_lato_20.dat", "wb") as f:
        f.write(struct.pack("<iffi", 0, 16.0, 4.0, len(codes)))
        width = cell_w * 16
        for i, c in enumerate(codes):
            left = i * cell_w / width
            f.write(struct.pack("<i7f", ord(c), left, 0.0, left + cell_w / width, 1.0, float(cell_w), 0.0, 0.0))


if __name__ == "__main__":
    main()
