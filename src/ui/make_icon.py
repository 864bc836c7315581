#!/usr/bin/env python3
"""Draws the window icon, a globe with its graticule and a red survey pin.

Writes kcoord.ico, the window's own icon: 32 x 32 and 16 x 16 images, 4 bits
per pixel (the 16 colours of the standard VGA palette) with a transparency
mask. With --desktop FOLDER it also writes the icons of the desktop menu:
kcoord-gui-SIZE.png at 16, 32, 48, 64, 128 and 256 pixels and the scalable
kcoord-gui.svg. The 16 and 32 pixel images are the .ico's; the larger ones
are the same drawing in smooth outlines, antialiased.

Run it from this folder after changing the drawing; the files are committed:
    python3 make_icon.py && python3 make_icon.py --desktop ../../packaging/icons
"""
import math
import os
import struct
import sys
import zlib

# The 16-colour VGA palette, (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, AQUA, RED, WHITE, YELLOW = 0, 4, 6, 14, 9, 15, 11
TRANSPARENT = None


# The drawing at 32 pixels; the 16-pixel image is simplified (draw()) and the
# larger ones are these outlines scaled (render(), svg()). Lengths are in
# pixels of the 32-pixel image, positions of the pin in fractions of the size.
DESIGN = 32.0
GLOBE_CENTRE = DESIGN / 2
GLOBE_RADIUS = DESIGN / 2 - 0.5
RIM = 1.6
LINE = 0.9  # half the width of a graticule line
PARALLELS = (-0.5, 0.0, 0.5)  # heights, in globe radii
MERIDIANS = (-0.6, 0.0, 0.6)  # widths at the equator, in globe radii
PIN_HEAD = (0.70, 0.30)
PIN_HEAD_RADIUS = 0.17
NEEDLE_LENGTH = 0.25
OUTLINE = 1.0
NEEDLE = 0.55  # half the width of the needle
HEAD = (PIN_HEAD[0] * DESIGN, PIN_HEAD[1] * DESIGN)
HEAD_RADIUS = PIN_HEAD_RADIUS * DESIGN
HIGHLIGHT = (HEAD[0] - 1.4, HEAD[1] - 2.1, 1.1, 0.7)  # centre, radii
NEEDLE_FROM = (HEAD[0] - 0.2 * HEAD_RADIUS, HEAD[1] + HEAD_RADIUS)
NEEDLE_TO = (NEEDLE_FROM[0] - NEEDLE_LENGTH * DESIGN / 2, NEEDLE_FROM[1] + NEEDLE_LENGTH * DESIGN)
TIP_RADIUS = 0.7


def draw(size):
    """Rows of palette indices (or TRANSPARENT), top row first."""
    centre = size / 2.0
    radius = size / 2.0 - 0.5
    rim = RIM if size >= 32 else 1.0
    line = LINE if size >= 32 else 0.55
    # The small image keeps fewer lines so that the globe still reads as one.
    parallels = PARALLELS if size >= 32 else (-0.45, 0.45)
    meridians = MERIDIANS if size >= 32 else (0.0,)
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
    head_x, head_y = (PIN_HEAD[0] * size, PIN_HEAD[1] * size)
    head_r = size * PIN_HEAD_RADIUS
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
    needle_len = int(size * NEEDLE_LENGTH)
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


def hex_colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def segment_distance(x, y, start, end):
    (x1, y1), (x2, y2) = start, end
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - x1 - t * dx, y - y1 - t * dy)


# The graticule lines are bands inside the globe's teal disc: a parallel
# between two heights, a meridian between two half ellipses through the poles
# (LINE wider and narrower than the meridian at the equator), so that the
# meridians thin towards the poles. The raster and the SVG draw these same
# regions; the SVG bounds them by arcs, since icon renderers such as QtSvg
# ignore clip paths.
INNER = GLOBE_RADIUS - RIM


def in_meridian(gx, gy, width):
    """Whether (gx, gy), relative to the globe's centre, lies on the meridian
    `width` globe radii east (negative: west) of the centre at the equator."""
    if width == 0.0:
        return abs(gx) < LINE
    if gx * width <= 0:
        return False
    a = abs(width) * GLOBE_RADIUS
    def inside(semi_axis):
        return (gx / semi_axis) ** 2 + (gy / GLOBE_RADIUS) ** 2 <= 1.0
    return inside(a + LINE) and not inside(a - LINE)


def outline_colour(x, y):
    """The palette index at (x, y) of the outline drawing, or TRANSPARENT."""
    colour = TRANSPARENT
    gx, gy = x - GLOBE_CENTRE, y - GLOBE_CENTRE
    distance = math.hypot(gx, gy)
    if distance <= GLOBE_RADIUS:
        colour = NAVY
        if distance <= INNER:
            colour = TEAL
            on_parallel = any(abs(gy - p * GLOBE_RADIUS) < LINE for p in PARALLELS)
            if on_parallel or any(in_meridian(gx, gy, m) for m in MERIDIANS):
                colour = AQUA
    head = math.hypot(x - HEAD[0], y - HEAD[1])
    if head <= HEAD_RADIUS:
        colour = RED if head <= HEAD_RADIUS - OUTLINE else BLACK
    hx, hy, hrx, hry = HIGHLIGHT
    if ((x - hx) / hrx) ** 2 + ((y - hy) / hry) ** 2 <= 1.0:
        colour = WHITE
    if segment_distance(x, y, NEEDLE_FROM, NEEDLE_TO) <= NEEDLE:
        colour = BLACK
    if math.hypot(x - NEEDLE_TO[0], y - NEEDLE_TO[1]) <= TIP_RADIUS:
        colour = YELLOW
    return colour


def parallel_path(height):
    """The band of the parallel `height` globe radii below the centre."""
    c = GLOBE_CENTRE
    y1, y2 = height * GLOBE_RADIUS - LINE, height * GLOBE_RADIUS + LINE
    x1, x2 = math.sqrt(INNER ** 2 - y1 ** 2), math.sqrt(INNER ** 2 - y2 ** 2)
    return ("M %.4f %.4f L %.4f %.4f A %g %g 0 0 1 %.4f %.4f L %.4f %.4f A %g %g 0 0 1 %.4f %.4f Z"
            % (c - x1, c + y1, c + x1, c + y1, INNER, INNER, c + x2, c + y2,
               c - x2, c + y2, INNER, INNER, c - x1, c + y1))


def meridian_path(width):
    """The band of the meridian of in_meridian(), drawn east and mirrored."""
    c, b = GLOBE_CENTRE, GLOBE_RADIUS
    side = 1 if width >= 0 else -1

    def point(x, y):
        return "%.4f %.4f" % (c + side * x, c + y)

    def meets_rim(semi_axis):
        # Where the ellipse (semi_axis, b) crosses the teal disc, east half.
        x = math.sqrt((1 - INNER ** 2 / b ** 2) / (1 / semi_axis ** 2 - 1 / b ** 2))
        return x, math.sqrt(INNER ** 2 - x ** 2)

    clockwise, anticlockwise = (1, 0) if side > 0 else (0, 1)
    if width == 0.0:
        y = math.sqrt(INNER ** 2 - LINE ** 2)
        return ("M %s A %g %g 0 0 1 %s L %s A %g %g 0 0 1 %s Z"
                % (point(-LINE, -y), INNER, INNER, point(LINE, -y), point(LINE, y), INNER, INNER, point(-LINE, y)))
    a = abs(width) * b
    xo, yo = meets_rim(a + LINE)
    xi, yi = meets_rim(a - LINE)
    return ("M %s A %g %g 0 0 %d %s A %g %g 0 0 %d %s A %g %g 0 0 %d %s A %g %g 0 0 %d %s Z"
            % (point(xo, -yo), a + LINE, b, clockwise, point(xo, yo),
               INNER, INNER, clockwise, point(xi, yi),
               a - LINE, b, anticlockwise, point(xi, -yi),
               INNER, INNER, clockwise, point(xo, -yo)))


def render(size, samples=4):
    """RGBA rows of the outline drawing at `size` pixels, each pixel the mean
    of samples x samples points."""
    scale = DESIGN / size
    rows = []
    for row in range(size):
        out = bytearray()
        for col in range(size):
            red = green = blue = alpha = 0
            for sy in range(samples):
                for sx in range(samples):
                    index = outline_colour((col + (sx + 0.5) / samples) * scale,
                                           (row + (sy + 0.5) / samples) * scale)
                    if index is not TRANSPARENT:
                        r, g, b = PALETTE[index]
                        red, green, blue, alpha = red + r, green + g, blue + b, alpha + 1
            if alpha:
                # Colour averaged over the covered samples, coverage as alpha.
                out += bytes((round(red / alpha), round(green / alpha), round(blue / alpha),
                              round(255 * alpha / samples ** 2)))
            else:
                out += bytes(4)
        rows.append(bytes(out))
    return rows


def pixel_art_rgba(size):
    rows = []
    for row in draw(size):
        out = bytearray()
        for p in row:
            out += bytes(4) if p is TRANSPARENT else bytes(PALETTE[p] + (255,))
        rows.append(bytes(out))
    return rows


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def svg():
    """The outline drawing as SVG, in the units of the 32-pixel image."""
    c = GLOBE_CENTRE
    bands = [parallel_path(p) for p in PARALLELS] + [meridian_path(m) for m in MERIDIANS]
    hx, hy, hrx, hry = HIGHLIGHT
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 %g %g">' % (DESIGN, DESIGN),
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, GLOBE_RADIUS, hex_colour(NAVY)),
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (c, c, INNER, hex_colour(TEAL)),
        *('<path fill="%s" d="%s"/>' % (hex_colour(AQUA), band) for band in bands),
        '<circle cx="%g" cy="%g" r="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
        % (HEAD[0], HEAD[1], HEAD_RADIUS - OUTLINE / 2, hex_colour(RED), hex_colour(BLACK), OUTLINE),
        '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/>' % (hx, hy, hrx, hry, hex_colour(WHITE)),
        '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
        % (*NEEDLE_FROM, *NEEDLE_TO, hex_colour(BLACK), 2 * NEEDLE),
        '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (*NEEDLE_TO, TIP_RADIUS, hex_colour(YELLOW)),
        '</svg>',
        '',
    ])


PIXEL_ART_SIZES = (16, 32)
OUTLINE_SIZES = (48, 64, 128, 256)


def write_desktop_icons(folder):
    os.makedirs(folder, exist_ok=True)
    for size in PIXEL_ART_SIZES + OUTLINE_SIZES:
        rows = pixel_art_rgba(size) if size in PIXEL_ART_SIZES else render(size)
        with open(os.path.join(folder, "kcoord-gui-%d.png" % size), "wb") as f:
            f.write(png(rows))
    with open(os.path.join(folder, "kcoord-gui.svg"), "w", encoding="ascii") as f:
        f.write(svg())


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--desktop":
        write_desktop_icons(sys.argv[2])
    else:
        target = sys.argv[1] if len(sys.argv) > 1 else "kcoord.ico"
        with open(target, "wb") as f:
            f.write(icon([32, 16]))
