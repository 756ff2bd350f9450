#!/usr/bin/env python3
"""Writes the monitor-wall creator's pictures into the sample device directory.

The map's background square, the five monitor pictures and their list entries are small generated
pictures: a dark edge around a colour of the monitor's type, the list entries with the type's bar.
Run from the repository's root: python3 scripts/gen-monwall-pictures.py
"""
import os
import struct
import zlib

RESOURCES = os.path.join("GUI", "Core", "device", "Packages", "Resources")

# (picture, list entry, picture size, colour)
TYPES = [
    ("LCD", "MonListItemLCD", 56, (60, 140, 200)),
    ("Nine", "MonListItem9", 18, (90, 170, 90)),
    ("Fourteen", "MonListItem15", 56, (200, 150, 60)),
    ("Seventeen", "MonListItem17", 84, (170, 80, 170)),
    ("TwentyOne", "MonListItem21", 84, (200, 70, 70)),
]


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            row += bytes(pixel(x, y) + (255,))
        rows += bytes(row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def framed(size, colour):
    def pixel(x, y):
        edge = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
        return (20, 20, 20) if edge else colour
    return pixel


def entry(width, height, colour, bars):
    def pixel(x, y):
        if x < 1 or y < 1 or x >= width - 1 or y >= height - 1:
            return (20, 20, 20)
        return colour if x < 6 + 5 * bars else (235, 235, 235)
    return pixel


def main():
    os.makedirs(RESOURCES, exist_ok=True)
    png(os.path.join(RESOURCES, "mwFrame.png"), 20, 20,
        lambda x, y: (70, 70, 70) if x == 0 or y == 0 else (40, 44, 52))
    for i, (picture, item, size, colour) in enumerate(TYPES):
        png(os.path.join(RESOURCES, picture + ".png"), size, size, framed(size, colour))
        png(os.path.join(RESOURCES, item + ".png"), 48, 16, entry(48, 16, colour, i + 1))


if __name__ == "__main__":
    main()
