#!/usr/bin/env python3
"""Draws the program icon (tiles of a space map in a rounded square) and writes
16x16 ... 256x256.png, icon.ico holding those six PNGs, and icon-16.rgba, the raw
pixels of the 16x16 image. Run it in this folder; standard library only."""

import struct
import zlib
from pathlib import Path

SIZES = (16, 32, 48, 64, 128, 256)
SUBSAMPLES = 8  # per axis, for smooth edges

BACKGROUND = (0x1B, 0x26, 0x3B)
BACKGROUND_BOX = (0.03, 0.03, 0.97, 0.97, 0.22)  # left, top, right, bottom, corner radius
# Tiles as left, top, right, bottom, corner radius, colour; units of the icon's side.
TILES = (
    (0.16, 0.16, 0.54, 0.84, 0.05, (0x2D, 0xD4, 0xBF)),
    (0.59, 0.16, 0.84, 0.46, 0.05, (0xFB, 0xBF, 0x24)),
    (0.59, 0.51, 0.84, 0.66, 0.04, (0x38, 0xBD, 0xF8)),
    (0.59, 0.71, 0.70, 0.84, 0.03, (0xFB, 0x71, 0x85)),
    (0.75, 0.71, 0.84, 0.84, 0.03, (0xA7, 0x8B, 0xFA)),
)


def inside_rounded_box(x, y, box):
    left, top, right, bottom, radius = box
    if not (left <= x <= right and top <= y <= bottom):
        return False
    corner_x = min(max(x, left + radius), right - radius)
    corner_y = min(max(y, top + radius), bottom - radius)
    return (x - corner_x) ** 2 + (y - corner_y) ** 2 <= radius * radius


def colour_at(x, y):
    """Colour of one point, or None outside the icon."""
    for *box, colour in TILES:
        if inside_rounded_box(x, y, box):
            return colour
    if inside_rounded_box(x, y, BACKGROUND_BOX):
        return BACKGROUND
    return None


def render(size):
    """RGBA bytes, rows top to bottom, alpha not premultiplied."""
    pixels = bytearray()
    step = 1.0 / (size * SUBSAMPLES)
    samples = SUBSAMPLES * SUBSAMPLES
    for row in range(size):
        for column in range(size):
            red = green = blue = covered = 0
            for sub_y in range(SUBSAMPLES):
                y = (row * SUBSAMPLES + sub_y + 0.5) * step
                for sub_x in range(SUBSAMPLES):
                    colour = colour_at((column * SUBSAMPLES + sub_x + 0.5) * step, y)
                    if colour is not None:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        covered += 1
            if covered == 0:
                pixels += bytes(4)
            else:
                pixels += bytes((round(red / covered), round(green / covered), round(blue / covered),
                                 round(255 * covered / samples)))
    return bytes(pixels)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(size, rgba):
    stride = size * 4
    raw = b"".join(b"\x00" + rgba[row * stride:(row + 1) * stride] for row in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


def encode_ico(pngs):
    """An icon file whose images are stored as PNGs, in the given order."""
    directory = struct.pack("<HHH", 0, 1, len(pngs))
    offset = len(directory) + 16 * len(pngs)
    entries = b""
    for size, png in pngs:
        side = 0 if size == 256 else size  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    return directory + entries + b"".join(png for _, png in pngs)


def main():
    folder = Path(__file__).resolve().parent
    pngs = []
    for size in SIZES:
        rgba = render(size)
        png = encode_png(size, rgba)
        (folder / f"{size}x{size}.png").write_bytes(png)
        pngs.append((size, png))
        if size == 16:
            (folder / "icon-16.rgba").write_bytes(rgba)
    (folder / "icon.ico").write_bytes(encode_ico(pngs))


if __name__ == "__main__":
    main()
