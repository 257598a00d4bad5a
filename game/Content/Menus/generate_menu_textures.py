#!/usr/bin/env python3
"""Writes the menus' own small pictures beside this script: the two states of a catalogue row
(an empty box, and a box with a tick) side by side in one atlas, the progress card's bar, and the
three foods of the tool button (flakes, a pellet, a worm) in cells a quarter wide. Run it again after a change;
the PNG files are kept in the repository."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            # Rows run from the top of the picture; v runs up from its bottom.
            r, g, b, a = pixel((x + 0.5) / width, 1.0 - (y + 0.5) / height)
            rows.extend(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(os.path.join(HERE, name + ".png"), "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                  chunk(b"IEND", b""))


def box_state(x, y, ticked):
    """One cell over (x, y) in -1..1: a rounded box outline, with a green tick when ticked."""
    edge = max(abs(x), abs(y))
    outline = 0.62 < edge < 0.8
    fill = edge <= 0.62
    if ticked:
        # The tick: a short stroke down to the right, then a long one up to the right.
        def near(ax, ay, bx, by):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) < 0.13
        if near(-0.45, 0.0, -0.1, -0.4) or near(-0.1, -0.4, 0.55, 0.45):
            return (0.35, 0.95, 0.45, 1.0)
    if outline:
        return (0.85, 0.95, 1.0, 1.0)
    if fill:
        return (0.05, 0.2, 0.32, 0.7)
    return (0.0, 0.0, 0.0, 0.0)


def item_states(u, v):
    cell = 0 if u < 0.5 else 1
    return box_state((u * 2.0 - cell) * 2.0 - 1.0, v * 2.0 - 1.0, cell == 1)


def progress_fill(u, v):
    """Filled but for its last column. Drawn clamped with a texture offset of 1 - fill, the bar
    shows the filled texels left of the fill and the last, empty column stretched beyond it."""
    edge = 1.0 - abs(v - 0.5) * 2.0
    shade = 0.55 + 0.45 * edge
    if u > 63.0 / 64.0:
        return (0.06 * shade, 0.13 * shade, 0.2 * shade, 0.9)
    return (0.2 * shade + 0.1, 0.75 * shade + 0.15, 0.3 * shade, 1.0)


def food_cell(x, y, food):
    """One food over (x, y) in -1..1 on a dark round badge: 0 flakes, 1 a pellet, 2 a worm."""
    r = math.hypot(x, y)
    if r > 0.95:
        return (0.0, 0.0, 0.0, 0.0)
    if food == 0:
        for cx, cy, size, turn in ((-0.3, 0.25, 0.28, 0.5), (0.3, 0.1, 0.24, -0.4), (-0.05, -0.35, 0.26, 1.1)):
            c, s = math.cos(turn), math.sin(turn)
            u, v = (x - cx) * c + (y - cy) * s, -(x - cx) * s + (y - cy) * c
            if abs(u) < size and abs(v) < size * 0.6:
                return (1.0, 0.78, 0.3, 1.0)
    elif food == 1:
        d = math.hypot(x + 0.1, y - 0.1)
        if r < 0.5:
            light = max(0.0, 1.0 - d / 0.5)
            return (0.55 + 0.35 * light, 0.33 + 0.25 * light, 0.15 + 0.1 * light, 1.0)
    else:
        # A wavy stroke from left to right.
        wave = 0.25 * math.sin(x * 4.0)
        if abs(x) < 0.65 and abs(y - wave) < 0.14:
            return (0.9, 0.35, 0.4, 1.0)
    rim = 0.85 < r
    return (0.85, 0.95, 1.0, 1.0) if rim else (0.05, 0.2, 0.32, 0.75)


def food_icons(u, v):
    cell = min(3, int(u * 4.0))
    if cell == 3:
        return (0.0, 0.0, 0.0, 0.0)
    return food_cell((u * 4.0 - cell) * 2.0 - 1.0, v * 2.0 - 1.0, cell)


if __name__ == "__main__":
    write_png("ItemStates", 64, 32, item_states)
    write_png("ProgressFill", 64, 8, progress_fill)
    write_png("FoodIcons", 128, 32, food_icons)
