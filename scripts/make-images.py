#!/usr/bin/env python3
"""Draws Tilvaro's pictures and writes them as BMP, ICO and CUR files.

Standard library only, so the pictures can be made again anywhere:
  scripts/make-images.py [output folder, default resources/]

  lightning.bmp    Image3 of the main window: a lightning bolt on dark red, 120 x 510
  banner-wide.bmp  Image1 of the main window: the maker's banner, 1020 x 224; the about
                   dialog shows it turned upright (turned when the program loads it)
  Tilvaro.ico      the program icon: a shield with a bolt, 16, 32 and 48 pixels
  mouse.cur        the pointer over the banners: a computer mouse, 32 x 32, two colours

The bitmaps are 8-bit with RLE8 compression; the build packs them further with LZNT1
(scripts/pack-picture.py), which keeps the program small.
"""

import os
import struct
import sys

# ---------------------------------------------------------------- drawing


class Canvas:
    """An RGB picture as a list of rows of (r, g, b) tuples."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [[colour] * width for _ in range(height)]

    def fill_rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.rows[y]
            for x in range(max(0, x0), min(self.width, x1)):
                row[x] = colour

    def fill_polygon(self, points, colour):
        """Even-odd scanline fill, sampled at pixel centres."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.height, int(max(ys)) + 1)):
            for x0, x1 in spans(points, y + 0.5):
                self.fill_rect(int(round(x0)), y, int(round(x1)), y + 1, colour)


def spans(points, y):
    """The x ranges inside a polygon on the horizontal line y."""
    crossings = []
    n = len(points)
    for i in range(n):
        (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
        if (ya <= y < yb) or (yb <= y < ya):
            crossings.append(xa + (y - ya) * (xb - xa) / (yb - ya))
    crossings.sort()
    return list(zip(crossings[0::2], crossings[1::2]))


def inside(points, x, y):
    return any(x0 <= x < x1 for x0, x1 in spans(points, y))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# A 5 x 7 pixel font for the few letters the banner needs.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'G': ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    'I': ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    '-': ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    ' ': ["00000"] * 7,
}


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(canvas, text, left, top, scale, colour, shadow=None):
    for offset, paint in (((scale // 3 or 1), shadow), (0, colour)):
        if paint is None:
            continue
        x = left + offset
        for letter in text:
            for row, bits in enumerate(FONT[letter]):
                for column, bit in enumerate(bits):
                    if bit == "1":
                        px, py = x + column * scale, top + offset + row * scale
                        canvas.fill_rect(px, py, px + scale, py + scale, paint)
            x += 6 * scale


# ---------------------------------------------------------------- pictures

BOLT = [(0.62, 0.00), (0.18, 0.55), (0.46, 0.55), (0.30, 1.00), (0.82, 0.40), (0.54, 0.40),
        (0.74, 0.00)]


def bolt_points(left, top, width, height, points=BOLT):
    return [(left + x * width, top + y * height) for x, y in points]


def lightning():
    """Image3: a vertical lightning bolt on dark red, darker towards the edges."""
    width, height = 120, 510
    canvas = Canvas(width, height, (0, 0, 0))
    for y in range(height):
        # Sixteen bands of red, lightest in the middle.
        band = round(16 * (1 - abs(y - height / 2) / (height / 2))) / 16
        canvas.fill_rect(0, y, width, y + 1, mix((70, 0, 0), (150, 16, 16), band))
    glow = bolt_points(4, 18, width - 8, height - 36)
    canvas.fill_polygon(glow, (255, 140, 40))
    core = bolt_points(14, 30, width - 28, height - 60)
    canvas.fill_polygon(core, (255, 236, 110))
    spine = bolt_points(30, 60, width - 60, height - 120)
    canvas.fill_polygon(spine, (255, 255, 230))
    return canvas


def banner_wide():
    """Image1 of the main window: the maker's name in white on blue."""
    width, height = 1020, 224
    canvas = Canvas(width, height, (0, 0, 0))
    top, bottom = (16, 40, 110), (40, 90, 190)
    for y in range(height):
        canvas.fill_rect(0, y, width, y + 1, mix(top, bottom, (y * 12 // height) / 12))
    canvas.fill_rect(0, 0, width, 10, (250, 190, 30))
    canvas.fill_rect(0, height - 10, width, height, (250, 190, 30))
    # The maker's mark: a yellow disc with a bolt.
    cx, cy, r = 112, 112, 80
    for y in range(cy - r, cy + r):
        half = int((r * r - (y + 0.5 - cy) ** 2) ** 0.5)
        canvas.fill_rect(cx - half, y, cx + half, y + 1, (250, 190, 30))
    canvas.fill_polygon(bolt_points(cx - 45, cy - 62, 90, 124), (16, 40, 110))
    draw_text(canvas, "MOVARIN", 220, 30, 17, (255, 255, 255), (8, 20, 60))
    tagline = "PROGRAMME - TOOLS - INFOS"
    draw_text(canvas, tagline, 225, 168, 5, (250, 190, 30))
    return canvas


def shield(size):
    """The program icon at one size: RGBA rows, four samples per pixel edge."""
    samples = 4
    outline = [(0.50, 0.04), (0.90, 0.16), (0.88, 0.55), (0.50, 0.96), (0.12, 0.55), (0.10, 0.16)]
    inner = [(0.50, 0.11), (0.83, 0.21), (0.81, 0.53), (0.50, 0.88), (0.19, 0.53), (0.17, 0.21)]
    bolt = bolt_points(0.30, 0.20, 0.42, 0.62)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            counts = {"none": 0, "rim": 0, "blue": 0, "bolt": 0}
            shade = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / size
                    v = (y + (sy + 0.5) / samples) / size
                    if not inside(outline, u, v):
                        counts["none"] += 1
                    elif not inside(inner, u, v):
                        counts["rim"] += 1
                    elif inside(bolt, u, v):
                        counts["bolt"] += 1
                    else:
                        counts["blue"] += 1
                        shade += v
            total = samples * samples
            covered = total - counts["none"]
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            blue = mix((60, 130, 230), (20, 50, 140), shade / counts["blue"]) if counts["blue"] else (0, 0, 0)
            colour = [0.0, 0.0, 0.0]
            for name, rgb in (("rim", (196, 206, 226)), ("blue", blue), ("bolt", (255, 210, 40))):
                for i in range(3):
                    colour[i] += rgb[i] * counts[name] / covered
            row.append(tuple(int(round(c)) for c in colour) + (int(round(255 * covered / total)),))
        rows.append(row)
    return rows


def mouse_pointer():
    """The pointer: a computer mouse with its cable, as rows of ' ', 'B' (black) and 'W' (white)."""
    size = 32
    grid = [[" "] * size for _ in range(size)]
    # Body: an upright rounded shape from y 9 to 31, x 8 to 24.
    cx, top, bottom, half_width = 16.0, 9.0, 31.0, 8.5
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            if not top <= py <= bottom:
                continue
            # Round ends: ellipses at the top and bottom, straight sides between.
            ends = 7.0
            dy = max(top + ends - py, py - (bottom - ends), 0.0) / ends
            limit = half_width * (1 - dy * dy) ** 0.5
            if abs(px - cx) <= limit:
                grid[y][x] = "W"
    # Outline: white pixels next to the outside become black.
    for y in range(size):
        for x in range(size):
            if grid[y][x] != "W":
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < size and 0 <= ny < size) or grid[ny][nx] == " ":
                    grid[y][x] = "B"
                    break
    # The buttons: a line across and one down the middle.
    for x in range(9, 24):
        if grid[17][x] == "W":
            grid[17][x] = "B"
    for y in range(10, 17):
        grid[y][16] = "B"
    # The cable, from the hot spot at the top left down to the mouse.
    for x, y in ((1, 0), (1, 1), (2, 2), (3, 2), (4, 3), (5, 3), (6, 3), (7, 3), (8, 3), (9, 3),
                 (10, 3), (11, 4), (12, 4), (13, 4), (14, 5), (15, 6), (15, 7), (16, 8), (16, 9)):
        grid[y][x] = "B"
    return grid


# ---------------------------------------------------------------- file formats


def palette_of(canvas):
    colours = sorted({c for row in canvas.rows for c in row})
    if len(colours) > 256:
        raise SystemExit("make-images: more than 256 colours")
    return colours


def rle8(indexes_rows):
    """RLE8 bitmap data for rows given top to bottom (the file stores them bottom up)."""
    out = bytearray()
    for row in reversed(indexes_rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 255 and row[x + run] == row[x]:
                run += 1
            out += bytes((run, row[x]))
            x += run
        out += b"\x00\x00"  # end of line
    out[-2:] = b"\x00\x01"  # end of bitmap
    return bytes(out)


def bmp_bytes(canvas):
    colours = palette_of(canvas)
    index = {c: i for i, c in enumerate(colours)}
    data = rle8([[index[c] for c in row] for row in canvas.rows])
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    header = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 8, 1, len(data),
                         2835, 2835, len(colours), len(colours))
    offset = 14 + len(header) + len(palette)
    return struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset) + header + palette + data


def mask_rows(bits_rows, width):
    """1-bit rows, bottom up, each padded to four bytes."""
    stride = (width + 31) // 32 * 4
    out = bytearray()
    for row in reversed(bits_rows):
        line = bytearray(stride)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        out += line
    return bytes(out)


def icon_image(rows):
    """One 32-bit image of an icon: header, BGRA pixels bottom up, AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = mask_rows([[a == 0 for r, g, b, a in row] for row in rows], size)
    return header + pixels + mask


def ico_bytes(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, blob in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return out + entries + blobs


def cur_bytes(grid, hot_x, hot_y):
    """A two-colour cursor: black and white pixels on a transparent ground."""
    size = len(grid)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 2)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    xor = mask_rows([[c == "W" for c in row] for row in grid], size)
    and_mask = mask_rows([[c == " " for c in row] for row in grid], size)
    blob = header + palette + xor + and_mask
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 2, 0, hot_x, hot_y,
                                                      len(blob), 22) + blob


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources")
    files = {
        "lightning.bmp": bmp_bytes(lightning()),
        "banner-wide.bmp": bmp_bytes(banner_wide()),
        "Tilvaro.ico": ico_bytes([(s, icon_image(shield(s))) for s in (16, 32, 48)]),
        "mouse.cur": cur_bytes(mouse_pointer(), 1, 0),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"make-images: {name} {len(data)} bytes")


if __name__ == "__main__":
    main()
