#!/usr/bin/env python3
"""Draws the game's pictures: fish skins, sand, the tank's back, decorations, particles, menu
and HUD pieces, theme pictures and the mail picture. Writes each as a PNG beside this script.

Only the standard library is used (zlib and struct for the PNG files); the pictures are drawn
from seeded noise, so running the script again writes the same files.

    python3 game/Content/Textures/generate_textures.py
"""
import math
import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- PNG output

def write_png(name, width, height, pixels, alpha):
    """pixels: rows from the top, each a list of (r, g, b, a) floats 0..1."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(clamp_byte(c) for c in ((r, g, b, a) if alpha else (r, g, b)))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + \
        chunk(b"IEND", b"")
    with open(os.path.join(HERE, name + ".png"), "wb") as out:
        out.write(data)


def clamp_byte(value):
    return max(0, min(255, int(value * 255.0 + 0.5)))


def picture(width, height, shade, alpha=False):
    """shade(u, v) -> (r, g, b, a) with u to the right and v upward, both 0..1."""
    rows = []
    for y in range(height):
        v = 1.0 - (y + 0.5) / height
        rows.append([shade((x + 0.5) / width, v) for x in range(width)])
    return rows


# ---------------------------------------------------------------- drawing helpers

def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def with_alpha(colour, a=1.0):
    return (colour[0], colour[1], colour[2], a)


def desaturate(colour, amount, darken=0.0):
    grey = 0.3 * colour[0] + 0.59 * colour[1] + 0.11 * colour[2]
    return tuple(lerp(c, grey, amount) * (1.0 - darken) for c in colour[:3])


class Noise:
    """Tiling value noise: a lattice of period cells, smoothed, summed over octaves."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period * 8)] for _ in range(period * 8)]

    def lattice(self, x, y, period):
        return self.values[y % period][x % period]

    def octave(self, u, v, period):
        x, y = u * period, v * period
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        a = lerp(self.lattice(x0, y0, period), self.lattice(x0 + 1, y0, period), fx)
        b = lerp(self.lattice(x0, y0 + 1, period), self.lattice(x0 + 1, y0 + 1, period), fx)
        return lerp(a, b, fy)

    def __call__(self, u, v, octaves=3):
        total, amplitude, weight, period = 0.0, 1.0, 0.0, self.period
        for _ in range(octaves):
            total += self.octave(u, v, period) * amplitude
            weight += amplitude
            amplitude *= 0.5
            period *= 2
        return total / weight


def grain(seed):
    """Per-texel random values for speckles, reproducible."""
    rng = random.Random(seed)
    table = [rng.random() for _ in range(4096)]
    return lambda u, v, size: table[(int(u * size) * 7919 + int(v * size) * 104729) % 4096]


def rounded_box(u, v, x0, y0, x1, y1, radius):
    """Signed distance (negative inside) to a rounded rectangle, in u, v units."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    dx, dy = max(abs(u - cx) - hx, 0.0), max(abs(v - cy) - hy, 0.0)
    inside = min(max(abs(u - cx) - hx, abs(v - cy) - hy), 0.0)
    return math.hypot(dx, dy) + inside - radius


# ---------------------------------------------------------------- fish skins

def fish_skin(name, back, belly, pattern, state, seed):
    """A skin laid over the fish's body: u runs from head to tail, v from belly to back.
    Scales everywhere, the pattern on top, paler and duller for the away states."""
    noise = Noise(seed, 4)
    fade, dull = ((0.0, 0.0), (0.45, 0.1), (0.8, 0.3))[state]

    def shade(u, v):
        base = mix(belly, back, smoothstep(0.2, 0.8, v))
        # Overlapping scales: offset rows of arcs.
        su, sv = u * 16.0, v * 8.0
        row = int(math.floor(sv))
        su += 0.5 * (row % 2)
        du, dv = su - math.floor(su) - 0.5, sv - row
        arc = math.hypot(du, dv)
        edge = smoothstep(0.38, 0.5, arc) * 0.22
        sheen = (1.0 - smoothstep(0.0, 0.45, arc)) * 0.12
        colour = pattern(u, v, base)
        colour = tuple(c * (1.0 - edge) + sheen for c in colour)
        colour = tuple(c * (0.9 + 0.2 * noise(u, v)) for c in colour)
        return with_alpha(desaturate(colour, fade, dull))

    write_png(name, 128, 64, picture(128, 64, shade), False)


def plain(u, v, base):
    return base


def stripes(colour, count, width):
    def pattern(u, v, base):
        band = abs(math.sin(u * math.pi * count + 0.6 * math.sin(v * 6.0)))
        return mix(base, colour, smoothstep(1.0 - width, 1.0 - width * 0.6, band))
    return pattern


def clown_bands(u, v, base):
    # Three white bands edged with black, bending a little along the body.
    for centre in (0.2, 0.5, 0.8):
        d = abs(u - centre - 0.03 * math.sin(v * 5.0))
        if d < 0.055:
            return mix(rgb("ffffff"), rgb("101010"), smoothstep(0.035, 0.055, d))
    return base


def spots(colour, seed, count, radius):
    rng = random.Random(seed)
    points = [(rng.random(), rng.random()) for _ in range(count)]

    def pattern(u, v, base):
        best = min(math.hypot((u - px + 0.5) % 1.0 - 0.5, (v - py) * 0.5) for px, py in points)
        return mix(colour, base, smoothstep(radius * 0.5, radius, best))
    return pattern


def make_fish_skins():
    kinds = [
        ("FishSkinGold", rgb("c9631a"), rgb("ffd27a"), plain),
        ("FishSkinBlueStripe", rgb("1d3f9e"), rgb("7fc8ff"), stripes(rgb("0b1530"), 5, 0.35)),
        ("FishSkinClown", rgb("e2560e"), rgb("ff9a3c"), clown_bands),
    ]
    states = ("", "Pale", "Dull")
    for index, (name, back, belly, pattern) in enumerate(kinds):
        for state, suffix in enumerate(states):
            fish_skin(name + suffix, back, belly, pattern, state, 10 + index)
    # The skins every fish wears in the arctic and in the candy theme, in their pictures' colours.
    fish_skin("FishSkinArctic", rgb("6fa8d8"), rgb("f4fbff"), stripes(rgb("e8f6ff"), 4, 0.3), 0, 20)
    fish_skin("FishSkinCandy", rgb("e04a9a"), rgb("ffd0ea"), spots(rgb("7af0c0"), 5, 24, 0.06), 0, 21)


# ---------------------------------------------------------------- the tank

def make_sand():
    noise = Noise(31, 8)
    speck = grain(32)
    light, dark = rgb("e8d3a0"), rgb("b3955c")

    def shade(u, v):
        ripple = 0.5 + 0.5 * math.sin((v * 6.0 + noise(u, v, 2) * 1.5) * 2.0 * math.pi)
        colour = mix(dark, light, 0.35 + 0.35 * noise(u, v) + 0.2 * ripple)
        s = speck(u, v, 128)
        if s > 0.93:
            colour = mix(colour, rgb("6f5a3a"), 0.6)
        elif s < 0.05:
            colour = mix(colour, rgb("fff6dc"), 0.7)
        return with_alpha(colour)

    write_png("Sand", 128, 128, picture(128, 128, shade), False)


def make_tank_back():
    noise = Noise(41, 4)
    deep, shallow = rgb("06203f"), rgb("2a8fb4")

    def shade(u, v):
        colour = mix(deep, shallow, v ** 0.8)
        # Light shafts from the surface.
        ray = max(0.0, math.sin(u * 9.0 + v * 1.5)) ** 6 * v * 0.25
        colour = tuple(c + ray for c in colour)
        # Weed silhouettes along the bottom.
        height = 0.18 + 0.22 * noise(u * 1.0, 0.0, 2) + 0.08 * math.sin(u * 60.0)
        if v < height:
            colour = mix(colour, rgb("0c3324"), 0.75 * smoothstep(height, height - 0.05, v))
        return with_alpha(colour)

    write_png("TankBack", 128, 256, picture(128, 256, shade), False)


def make_rock():
    noise = Noise(51, 4)

    def shade(u, v):
        d = math.hypot((u - 0.5) * 1.1, (v - 0.45) * 1.4)
        rim = noise(u, v, 2) * 0.12
        a = 1.0 - smoothstep(0.42 + rim, 0.46 + rim, d)
        light = 0.55 + 0.45 * (1.0 - d) * (0.6 + 0.4 * (v + u) / 2)
        colour = mix(rgb("4a4f55"), rgb("9aa1a8"), noise(u, v, 4) * light)
        if noise(u * 2, v * 2, 2) > 0.62:
            colour = mix(colour, rgb("3f6b3a"), 0.5)  # moss
        return with_alpha(colour, a)

    write_png("Rock", 64, 64, picture(64, 64, shade, True), True)


def make_plant():
    plant_leaves("Plant", rgb("2f7d32"), rgb("1c5a22"), rgb("6fc25a"), rgb("a8e890"))
    # The same leaves in greys, for the themes to tint in their own colours.
    plant_leaves("PlantPale", rgb("b0b0b0"), rgb("909090"), rgb("f0f0f0"), rgb("ffffff"))


def plant_leaves(name, edge, root, tip, vein_colour):
    blades = [(0.2, 0.8, 0.05), (0.45, 1.0, 0.06), (0.7, 0.85, 0.05), (0.35, 0.6, 0.04), (0.6, 0.7, 0.045)]

    def shade(u, v):
        best, colour = 0.0, edge
        for i, (base, height, width) in enumerate(blades):
            if v > height:
                continue
            centre = base + 0.08 * math.sin(v * 7.0 + i) * v
            w = width * (1.0 - 0.7 * v / height)
            a = 1.0 - smoothstep(w * 0.7, w, abs(u - centre))
            if a > best:
                best = a
                vein = 1.0 - smoothstep(0.0, w * 0.25, abs(u - centre))
                colour = mix(mix(root, tip, v / height), vein_colour, vein * 0.4)
        return with_alpha(colour, best)

    write_png(name, 64, 128, picture(64, 128, shade, True), True)


def make_shell():
    def shade(u, v):
        x, y = (u - 0.5) * 2.0, v * 1.6 - 0.2
        r, angle = math.hypot(x, y), math.atan2(y, x)
        inside = 0.0 <= angle <= math.pi and r < 0.9
        a = 1.0 - smoothstep(0.85, 0.9, r) if inside else 0.0
        ridge = 0.5 + 0.5 * math.cos(angle * 18.0)
        colour = mix(rgb("f2b7a0"), rgb("fff0e6"), ridge * 0.6 + 0.3 * (1.0 - r))
        return with_alpha(colour, a)

    write_png("Shell", 64, 64, picture(64, 64, shade, True), True)


def make_clam_frames():
    """Two frames stacked: the closed clam in the lower half, the open clam with its pearl in
    the upper half (a texture scale of (1, 0.5) shows one)."""
    def clam(u, v, open_):
        x, y = (u - 0.5) * 2.0, v * 2.0 - 0.55
        shell = (x * x) / 0.8 + (y * y) / (0.25 if not open_ else 0.12) < 1.0
        lid = open_ and (x * x) / 0.8 + ((y - 0.55) ** 2) / 0.16 < 1.0
        pearl = open_ and math.hypot(x, (y - 0.12) * 1.2) < 0.18
        if pearl:
            glow = 1.0 - math.hypot(x + 0.05, y - 0.17) / 0.18
            return with_alpha(mix(rgb("d8d8e8"), rgb("ffffff"), glow))
        if shell or lid:
            ridge = 0.5 + 0.5 * math.cos(x * 14.0)
            return with_alpha(mix(rgb("5d4a7a"), rgb("a58fc9"), ridge * 0.7 + 0.2))
        return (0.0, 0.0, 0.0, 0.0)

    def shade(u, v):
        return clam(u, v * 2.0, False) if v < 0.5 else clam(u, v * 2.0 - 1.0, True)

    write_png("ClamFrames", 64, 128, picture(64, 128, shade, True), True)


def make_chest_frames():
    """The old chest's front in two frames stacked: shut in the upper half, and in the lower half
    lit by the treasure's glow spilling from under the lid (a texture scale of (1, 0.5) shows one)."""
    def chest(u, v, lit):
        planks = 0.85 + 0.15 * math.cos(v * math.pi * 8.0)
        wood = mix(rgb("5a3a1c"), rgb("8a5a2b"), planks * 0.6 + 0.2 * math.sin(u * 23.0) ** 2)
        band = abs(u - 0.2) < 0.04 or abs(u - 0.8) < 0.04
        colour = mix(wood, rgb("3a3a40"), 0.8) if band else wood
        lock = rounded_box(u, v, 0.43, 0.45, 0.57, 0.65, 0.03) < 0.0
        if lock:
            colour = rgb("c9a23a")
            if math.hypot(u - 0.5, v - 0.56) < 0.025:
                colour = rgb("ffe27a") if lit else rgb("1a1208")
        if lit:
            glow = max(0.0, 1.0 - (1.0 - v) / 0.45) * (1.0 - abs(u - 0.5) * 1.2)
            colour = mix(colour, rgb("ffd35a"), max(0.0, min(1.0, glow)) * 0.85)
        return with_alpha(colour)

    def shade(u, v):
        return chest(u, v * 2.0, True) if v < 0.5 else chest(u, v * 2.0 - 1.0, False)

    write_png("ChestFrames", 64, 128, picture(64, 128, shade), False)


# ---------------------------------------------------------------- particles

def make_particles():
    def bubble(u, v):
        r = math.hypot(u - 0.5, v - 0.5) * 2.0
        ring = smoothstep(0.7, 0.9, r) * (1.0 - smoothstep(0.92, 1.0, r))
        shine = 1.0 - smoothstep(0.0, 0.22, math.hypot(u - 0.36, v - 0.64) * 2.0)
        a = max(ring * 0.9, shine, 0.12 * (1.0 - smoothstep(0.9, 1.0, r)))
        return (0.85, 0.95, 1.0, a)

    def sparkle(u, v):
        x, y = abs(u - 0.5) * 2.0, abs(v - 0.5) * 2.0
        star = max(0.0, 1.0 - (x * 6.0 + y) ** 0.7) + max(0.0, 1.0 - (y * 6.0 + x) ** 0.7)
        glow = max(0.0, 1.0 - math.hypot(x, y)) ** 2
        return (1.0, 0.97, 0.8, min(1.0, star + glow))

    def food(u, v):
        x, y = (u - 0.5) * 2.0, (v - 0.5) * 2.0
        edge = 0.7 + 0.15 * math.sin(math.atan2(y, x) * 5.0)
        a = 1.0 - smoothstep(edge - 0.1, edge, math.hypot(x, y))
        colour = mix(rgb("7a4a1e"), rgb("c98a3e"), 0.5 + 0.5 * math.sin(x * 9.0 + y * 7.0))
        return with_alpha(colour, a)

    write_png("Bubble", 32, 32, picture(32, 32, bubble, True), True)
    write_png("Sparkle", 32, 32, picture(32, 32, sparkle, True), True)
    write_png("FoodFlake", 32, 32, picture(32, 32, food, True), True)


# ---------------------------------------------------------------- menus and HUD

def make_button():
    def shade(u, v):
        d = rounded_box(u, v * 0.25, 0.02, 0.01, 0.98, 0.24, 0.07)
        a = 1.0 - smoothstep(-0.004, 0.004, d)
        body = mix(rgb("0e5c86"), rgb("3fb4e0"), v)
        border = 1.0 - smoothstep(-0.02, -0.012, d)
        colour = mix(rgb("d8f4ff"), body, border)
        if v > 0.55:
            colour = mix(colour, rgb("ffffff"), 0.18 * border)
        return with_alpha(colour, a)

    def pressed(u, v):
        r, g, b, a = shade(u, 1.0 - v)
        return (r * 0.8, g * 0.8, b * 0.85, a)

    write_png("ButtonBackground", 128, 32, picture(128, 32, shade, True), True)
    write_png("ButtonPressed", 128, 32, picture(128, 32, pressed, True), True)


def make_panel():
    def shade(u, v):
        d = rounded_box(u, v, 0.02, 0.02, 0.98, 0.98, 0.12)
        a = (1.0 - smoothstep(-0.01, 0.01, d)) * 0.85
        border = smoothstep(-0.05, -0.035, d)
        colour = mix(mix(rgb("04263d"), rgb("0b4a6e"), v), rgb("8fd6f5"), border)
        return with_alpha(colour, a)

    write_png("PanelBackground", 64, 64, picture(64, 64, shade, True), True)


def segments(digit):
    # Seven segments: top, upper right, lower right, bottom, lower left, upper left, middle.
    table = ["1111110", "0110000", "1101101", "1111001", "0110011", "1011011", "1011111", "1110000", "1111111",
             "1111011"]
    return [c == "1" for c in table[digit]]


def segment_cover(x, y, on):
    """Coverage of a seven-segment digit at (x, y), both 0..1 in the digit's cell."""
    bars = [
        (0.2, 0.8, 0.88, 0.96), (0.74, 0.84, 0.52, 0.9), (0.74, 0.84, 0.1, 0.48), (0.2, 0.8, 0.04, 0.12),
        (0.16, 0.26, 0.1, 0.48), (0.16, 0.26, 0.52, 0.9), (0.2, 0.8, 0.46, 0.54),
    ]
    for lit, (x0, x1, y0, y1) in zip(on, bars):
        if lit and x0 <= x <= x1 and y0 <= y <= y1:
            return 1.0
    return 0.0


def make_clock_digits():
    """Ten digits in cells 0.099 wide along u, in the band from v 0.22 to 0.78."""
    def shade(u, v):
        cell = int(u / 0.099)
        if cell > 9 or not 0.22 <= v <= 0.78:
            return (0.0, 0.0, 0.0, 0.0)
        x, y = (u - cell * 0.099) / 0.099, (v - 0.22) / 0.56
        a = segment_cover(x, y, segments(cell))
        return (0.6, 1.0, 0.85, a)

    write_png("ClockDigits", 256, 64, picture(256, 64, shade, True), True)


def icon_shapes():
    """Icon drawers over (x, y) in -1..1: points pearl, clock, food, sound on, sound off,
    camera, and the catalogue's category cells: fish, plant, castle, star, rock, shell, light
    bulb and toy duck."""
    def disc(x, y, r):
        return 1.0 - smoothstep(r - 0.06, r, math.hypot(x, y))

    def pearl(x, y):
        a = disc(x, y, 0.8)
        shine = disc(x + 0.3, y - 0.3, 0.25)
        return with_alpha(mix(rgb("d9d2f0"), rgb("ffffff"), shine), a)

    def clock(x, y):
        a = disc(x, y, 0.85)
        hand = (abs(x) < 0.07 and 0 < y < 0.6) or (abs(y) < 0.07 and 0 < x < 0.45)
        ring = 1.0 - disc(x, y, 0.72)
        return with_alpha(rgb("1b2a3a") if hand else mix(rgb("fff8e0"), rgb("e0a020"), ring), a)

    def food(x, y):
        a = max(disc(x + 0.3, y + 0.2, 0.35), disc(x - 0.35, y, 0.3), disc(x, y - 0.35, 0.3))
        return with_alpha(mix(rgb("8a5420"), rgb("d99a4a"), 0.5 + 0.5 * x), a)

    def fish(x, y):
        body = (x / 0.7) ** 2 + (y / 0.42) ** 2 < 1.0
        tail = 0.55 < x < 0.95 and abs(y) < (x - 0.55) * 1.2
        eye = math.hypot(x + 0.4, y - 0.1) < 0.09
        if eye:
            return (0.05, 0.05, 0.1, 1.0)
        return with_alpha(mix(rgb("ff8a1e"), rgb("ffd060"), 0.5 - y), 1.0 if body or tail else 0.0)

    def plant(x, y):
        a = 0.0
        for base, lean in ((-0.35, -0.3), (0.0, 0.1), (0.35, 0.35)):
            centre = base + lean * (y + 1.0) * 0.5
            if y < 0.8 and abs(x - centre) < 0.12 * (1.0 - (y + 1.0) / 2.2):
                a = 1.0
        return with_alpha(mix(rgb("1f6b2a"), rgb("7fd46a"), (y + 1) / 2), a)

    def castle(x, y):
        wall = -0.7 < x < 0.7 and -0.85 < y < 0.35
        towers = (abs(x + 0.55) < 0.18 or abs(x - 0.55) < 0.18) and y < 0.7
        crenel = y > 0.35 and y < 0.5 and int((x + 1.0) * 5) % 2 == 0 and abs(x) < 0.7
        door = abs(x) < 0.18 and y < -0.3
        if door:
            return (0.15, 0.1, 0.08, 1.0)
        return with_alpha(rgb("c8b48a"), 1.0 if wall or towers or crenel else 0.0)

    def star(x, y):
        angle = math.atan2(y, x) + math.pi / 2
        r = math.hypot(x, y)
        edge = 0.45 + 0.4 * abs(math.cos(angle * 2.5))
        return with_alpha(mix(rgb("ffb000"), rgb("fff27a"), 1.0 - r), 1.0 - smoothstep(edge - 0.05, edge, r))

    def speaker(x, y, on):
        box = -0.8 < x < -0.4 and abs(y) < 0.25
        cone = -0.4 <= x < 0.0 and abs(y) < 0.25 + (x + 0.4) * 1.2
        waves = on and x > 0.1 and any(abs(math.hypot(x + 0.1, y) - r) < 0.06 for r in (0.4, 0.65)) and abs(y) < x
        cross = not on and x > 0.15 and (abs((x - 0.5) - y) < 0.08 or abs((x - 0.5) + y) < 0.08) and abs(y) < 0.35
        if cross:
            return (0.9, 0.15, 0.1, 1.0)
        return (1.0, 1.0, 1.0, 1.0 if box or cone or waves else 0.0)

    def camera(x, y):
        body = abs(x) < 0.85 and -0.5 < y < 0.45
        top = abs(x + 0.3) < 0.25 and 0.45 <= y < 0.65
        lens = math.hypot(x, y) < 0.32
        if lens:
            return with_alpha(mix(rgb("0a2a4a"), rgb("4ab0ff"), 0.5 - y), 1.0)
        return with_alpha(rgb("dfe6ee"), 1.0 if body or top else 0.0)

    def rock(x, y):
        lump = (x / 0.85) ** 2 + ((y + 0.15) / 0.6) ** 2 < 1.0 and y > -0.6
        return with_alpha(mix(rgb("5a6068"), rgb("b4bcc4"), (y + 0.6) / 1.3), 1.0 if lump else 0.0)

    def shell(x, y):
        # A scallop: a fan of ribs over a small hinge.
        r = math.hypot(x, y + 0.6)
        angle = math.atan2(x, y + 0.6)
        fan = r < 1.2 and abs(angle) < 1.0 and y > -0.6
        hinge = abs(x) < 0.25 and -0.85 < y <= -0.6
        rib = 0.5 + 0.5 * math.cos(angle * 14.0)
        return with_alpha(mix(rgb("e0786a"), rgb("ffd8c8"), rib), 1.0 if fan or hinge else 0.0)

    def bulb(x, y):
        glass = disc(x, y - 0.2, 0.6)
        base = abs(x) < 0.25 and -0.85 < y < -0.35
        if base and glass < 0.5:
            return with_alpha(rgb("8a929a"), 1.0)
        return with_alpha(mix(rgb("ffd23a"), rgb("fffbe0"), disc(x + 0.2, y - 0.4, 0.3)), glass)

    def toy(x, y):
        # A rubber duck: a round body, a head and an orange beak.
        body = (x / 0.8) ** 2 + ((y + 0.35) / 0.45) ** 2 < 1.0
        head = math.hypot(x + 0.3, y - 0.35) < 0.32
        beak = -0.95 < x < -0.58 and abs(y - 0.3) < 0.1
        eye = math.hypot(x + 0.35, y - 0.45) < 0.06
        if eye:
            return (0.05, 0.05, 0.1, 1.0)
        if beak:
            return with_alpha(rgb("ff7a1a"), 1.0)
        return with_alpha(rgb("ffe040"), 1.0 if body or head else 0.0)

    return {
        "IconPoints": pearl, "IconClock": clock, "IconFood": food, "IconSoundOn": lambda x, y: speaker(x, y, True),
        "IconSoundOff": lambda x, y: speaker(x, y, False), "IconCamera": camera,
        "category": [fish, plant, castle, star, rock, shell, bulb, toy],
    }


def make_icons():
    shapes = icon_shapes()
    for name, draw in shapes.items():
        if name == "category":
            continue
        write_png(name, 32, 32, picture(32, 32, lambda u, v: draw(u * 2 - 1, v * 2 - 1), True), True)
    cells = shapes["category"]

    count = len(cells)

    def atlas(u, v):
        cell = min(int(u * count), count - 1)
        return cells[cell]((u * count - cell) * 2 - 1, v * 2 - 1)

    write_png("CategoryIcons", 32 * count, 32, picture(32 * count, 32, atlas, True), True)


def make_progress_bar():
    """Filled on the left half, empty on the right: a texture offset of 1 - fill with a scale of
    0.5 shows the bar filled that far."""
    def shade(u, v):
        edge = 1.0 - smoothstep(0.3, 0.45, abs(v - 0.5))
        if u < 0.5:
            colour = mix(rgb("2aa84a"), rgb("a6f07a"), v)
        else:
            colour = mix(rgb("102030"), rgb("24384a"), v)
        return with_alpha(colour, 0.4 + 0.6 * edge)

    write_png("ProgressBar", 128, 16, picture(128, 16, shade, True), True)


# ---------------------------------------------------------------- themes and sharing

# The theme's back wall spans the tank's 74 units; a portrait view sees its middle 40, where the
# picture's features are drawn.
BACKDROP_VIEW = 74.0 / 40.0


def theme(name, top, bottom, features, seed):
    """The theme's card for the carousel and the back wall of its tank, drawn from one scene:
    the card frames it, the wall shows it over the width of the tank."""
    noise = Noise(seed, 4)

    def scene(u, v):
        colour = mix(bottom, top, v)
        colour = tuple(c * (0.9 + 0.2 * noise(u, v)) for c in colour)
        for feature in features:
            colour = feature(u, v, colour)
        return colour

    def card(u, v):
        colour = scene(u, v)
        # A rounded frame so the picture reads as a card in the carousel.
        d = rounded_box(u, v, 0.02, 0.02, 0.98, 0.98, 0.1)
        frame = smoothstep(-0.05, -0.03, d)
        return with_alpha(mix(colour, rgb("f0f8ff"), frame), 1.0 - smoothstep(-0.005, 0.005, d))

    def wall(u, v):
        return with_alpha(scene(0.5 + (u - 0.5) * BACKDROP_VIEW, v))

    write_png(name, 64, 64, picture(64, 64, card, True), True)
    if name != "ThemeLagoon":
        write_png(name.replace("Theme", "ThemeWall"), 256, 128, picture(256, 128, wall), False)


def sand_floor(colour, height):
    return lambda u, v, c: mix(c, colour, smoothstep(height, height - 0.04, v + 0.03 * math.sin(u * 12)))


def blobs(colour, seed, count, size):
    rng = random.Random(seed)
    points = [(rng.random(), rng.random() * 0.5 + 0.15, rng.uniform(0.6, 1.2) * size) for _ in range(count)]

    def feature(u, v, c):
        for x, y, r in points:
            if math.hypot(u - x, (v - y) * 1.3) < r:
                return mix(c, colour, 0.85)
        return c
    return feature


def weeds(colour, seed, count):
    rng = random.Random(seed)
    stems = [(rng.random(), rng.uniform(0.4, 0.9)) for _ in range(count)]

    def feature(u, v, c):
        for x, h in stems:
            if v < h and abs(u - x - 0.03 * math.sin(v * 14 + x * 9)) < 0.018:
                return mix(c, colour, 0.9)
        return c
    return feature


def moon(u, v, c):
    d = math.hypot(u - 0.72, v - 0.78)
    return mix(c, rgb("f5f1d8"), 1.0 - smoothstep(0.08, 0.1, d))


def wreck(u, v, c):
    hull = 0.15 < u < 0.75 and v < 0.35 + 0.1 * (u - 0.15) and v > 0.12
    mast = abs(u - 0.5 + (v - 0.3) * 0.2) < 0.02 and 0.3 < v < 0.75
    return mix(c, rgb("2b1a10"), 0.8) if hull or mast else c


def ice(u, v, c):
    return mix(c, rgb("e8f6ff"), 0.8) if v > 0.85 - 0.05 * abs(math.sin(u * 20)) else c


def make_themes():
    theme("ThemeReef", rgb("48d0e8"), rgb("1a70a0"),
          [sand_floor(rgb("e6cf96"), 0.2), blobs(rgb("ff7a6a"), 1, 6, 0.08), blobs(rgb("ffd24a"), 2, 4, 0.05)], 61)
    theme("ThemeKelp", rgb("4ab89a"), rgb("0c3a30"), [sand_floor(rgb("b89a64"), 0.15), weeds(rgb("2f8f3a"), 3, 14)], 62)
    theme("ThemeNight", rgb("1a2a5a"), rgb("050a1e"), [moon, sand_floor(rgb("4a4a6a"), 0.15)], 63)
    theme("ThemeWreck", rgb("5a8070"), rgb("101c18"), [sand_floor(rgb("807868"), 0.15), wreck], 64)
    # The normal tank: deep blue water, pale sand, green weed and grey rocks.
    theme("ThemeLagoon", rgb("2a8fb4"), rgb("06203f"),
          [sand_floor(rgb("e0cc98"), 0.2), weeds(rgb("2f8f3a"), 9, 6), blobs(rgb("7a7a80"), 4, 3, 0.07)], 65)
    theme("ThemeArctic", rgb("cfeaff"), rgb("3a78a8"), [ice, sand_floor(rgb("e8eef4"), 0.15)], 66)
    theme("ThemeVolcano", rgb("8a3a2a"), rgb("1a0a08"), [sand_floor(rgb("3a3030"), 0.2), blobs(rgb("ff5a1a"), 5, 4, 0.04)], 67)
    theme("ThemeCandy", rgb("ffb0d8"), rgb("b060c0"), [sand_floor(rgb("fff0fa"), 0.2), blobs(rgb("7af0c0"), 6, 6, 0.06)], 68)
    theme("ThemeNeon", rgb("5a0a70"), rgb("120420"), [weeds(rgb("ff2a8a"), 7, 8), weeds(rgb("2affe0"), 8, 8)], 69)


def make_mail_picture():
    """An envelope with a fish stamp, for the button that mails a picture of the tank."""
    fish = icon_shapes()["category"][0]

    def shade(u, v):
        x, y = u * 2.0 - 1.0, v * 2.0 - 1.0
        inside = abs(x) < 0.92 and abs(y) < 0.85
        if not inside:
            return (0.0, 0.0, 0.0, 0.0)
        colour = rgb("f4efe2")
        # The flap's two edges from the top corners to the middle.
        if abs(y - (0.85 - 0.95 * (1.0 - abs(x)))) < 0.03:
            colour = rgb("b8ac90")
        # The stamp in the top right corner.
        if 0.45 < x < 0.85 and 0.35 < y < 0.78:
            sx, sy = (x - 0.65) / 0.2, (y - 0.565) / 0.215
            r, g, b, a = fish(sx, sy)
            colour = mix(rgb("6ac8f0"), (r, g, b), a)
        return with_alpha(colour)

    write_png("MailPicture", 128, 64, picture(128, 64, shade, True), True)


def make_ad_banner():
    """The banner's picture: a sea strip with fish shapes, shown under the tank."""
    fish = icon_shapes()["category"][0]

    def shade(u, v):
        colour = mix(rgb("0b3d66"), rgb("2a9bd0"), v)
        for centre in (0.12, 0.5, 0.88):
            x, y = (u - centre) * 8.0, (v - 0.5) * 2.2
            if abs(x) < 1.0 and abs(y) < 1.0:
                r, g, b, a = fish(x, y)
                colour = mix(colour, (r, g, b), a)
        return with_alpha(colour)

    write_png("AdBanner", 256, 32, picture(256, 32, shade), False)


def main():
    make_fish_skins()
    make_sand()
    make_tank_back()
    make_rock()
    make_plant()
    make_shell()
    make_clam_frames()
    make_chest_frames()
    make_particles()
    make_button()
    make_panel()
    make_clock_digits()
    make_icons()
    make_progress_bar()
    make_themes()
    make_mail_picture()
    make_ad_banner()


if __name__ == "__main__":
    main()
