#!/usr/bin/env python3
"""Draws the window icon, a globe with its graticule and a red survey pin,
and writes it as kcoord.ico: 32 x 32 and 16 x 16 images, 4 bits per pixel
(the 16 colours of the standard VGA palette) with a transparency mask.

Run it from this folder after changing the drawing; the .ico is committed.
"""
import math
import struct
import sys

# The 16-colour VGA palette, (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, AQUA, RED, WHITE, YELLOW = 0, 4, 6, 14, 9, 15, 11
TRANSPARENT = None


def draw(size):
    """Rows of palette indices (or TRANSPARENT), top row first."""
    centre = size / 2.0
    radius = size / 2.0 - 0.5
    rim = 1.6 if size >= 32 else 1.0
    line = 0.9 if size >= 32 else 0.55
    # The small image keeps fewer lines so that the globe still reads as one.
    parallels = (-0.5, 0.0, 0.5) if size >= 32 else (-0.45, 0.45)
    meridians = (-0.6, 0.0, 0.6) if size >= 32 else (0.0,)
    pixels = [[TRANSPARENT] * size for _ in range(size)]
    for row in range(size):
        for col in range(size):
            x = (col + 0.5 - centre) / radius
            y = (row + 0.5 - centre) / radius
            distance = math.hypot(x, y)
            if distance > 1.0:
                continue
            if distance > 1.0 - rim / radius:
                pixels[row][col] = NAVY
                continue
            colour = TEAL
            half_width = math.sqrt(max(0.0, 1.0 - y * y))
            for parallel in parallels:
                if abs(y - parallel) * radius < line:
                    colour = AQUA
            for meridian in meridians:
                if abs(x - meridian * half_width) * radius < line:
                    colour = AQUA
            pixels[row][col] = colour
    # The pin: a red head with a white highlight on a black needle.
    head_x, head_y = (0.70 * size, 0.30 * size)
    head_r = size * 0.17
    for row in range(size):
        for col in range(size):
            dx, dy = col + 0.5 - head_x, row + 0.5 - head_y
            d = math.hypot(dx, dy)
            if d <= head_r:
                outline = size >= 32 and d > head_r - 1.0
                pixels[row][col] = BLACK if outline else RED
    if size >= 32:
        pixels[int(head_y) - 2][int(head_x) - 2] = WHITE
        pixels[int(head_y) - 2][int(head_x) - 1] = WHITE
    needle_len = int(size * 0.25)
    for step in range(needle_len):
        row = int(head_y + head_r) + step
        col = int(head_x - head_r * 0.2) - step // 2
        if 0 <= row < size and 0 <= col < size:
            pixels[row][col] = BLACK
    tip_row = int(head_y + head_r) + needle_len
    tip_col = int(head_x - head_r * 0.2) - needle_len // 2
    if tip_row < size:
        pixels[tip_row][tip_col] = YELLOW
    return pixels


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def bitmap(pixels):
    """A BITMAPINFOHEADER image: colour bits (bottom-up) then the AND mask."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    colours = b""
    mask = b""
    for row in reversed(pixels):
        nibbles = [0 if p is TRANSPARENT else p for p in row]
        colours += padded(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2)))
        bits = 0
        mask_row = b""
        for i, p in enumerate(row):
            bits = (bits << 1) | (1 if p is TRANSPARENT else 0)
            if i % 8 == 7:
                mask_row += bytes((bits,))
                bits = 0
        mask += padded(mask_row)
    return header + palette + colours + mask


def icon(sizes):
    images = [bitmap(draw(size)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "kcoord.ico"
    with open(target, "wb") as f:
        f.write(icon([32, 16]))
