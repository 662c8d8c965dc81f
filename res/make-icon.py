#!/usr/bin/env python3
"""Draws the program's icon, a photo in a frame with a red dimension arrow
under it, and writes every picture of it, so that they all have one source:

  quorvale.ico             icon 128 of both backends: one 32x32 and one 16x16
                           image, 16 colours each (4 bits per pixel, the
                           classic palette), drawn pixel by pixel
  icons/quorvale-N.png     the icon theme's pictures: 16 and 32 the same pixels
                           as the .ico; 48 to 256 the same shapes, smoothed
  icons/quorvale.svg       the same shapes for the theme's scalable entry

Usage: make-icon.py [FOLDER]   (default: the folder of this script)
Python's standard library only; the output is the same on every run."""
import math
import os
import struct
import sys
import zlib

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, GRAY, RED, YELLOW, AQUA, WHITE = 0, 2, 8, 9, 11, 14, 15
CLEAR = None

# The shapes, in units of the icon's size from its top left corner. The sun
# and the hills are circles and ellipses: (centre x, centre y, radius x,
# radius y). The hills lie inside the frame only.
SUN = (0.68, 0.3, math.sqrt(0.012), math.sqrt(0.012))
GREEN_HILL = (0.3, 0.95, math.sqrt(0.2), math.sqrt(0.2) / 1.3)
GRAY_HILL = (0.8, 1.0, math.sqrt(0.2), math.sqrt(0.2) / 1.5)

SMALL_SIZES = (16, 32)
LARGE_SIZES = (48, 64, 128, 256)


def inside(shape, u, v):
    cx, cy, rx, ry = shape
    return ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 < 1


# The small pictures: whole pixels, one colour each, lines one pixel wide.

def pixel(x, y, s):
    """Colour index at (x, y) from the top left of an s-by-s image, or CLEAR."""
    left, right, top, bottom = round(0.06 * s), s - 1 - round(0.06 * s), round(0.1 * s), round(0.78 * s)
    arrow = s - 1 - round(0.08 * s)
    if y == arrow and left <= x <= right:
        return RED
    head = max(1, s // 10)
    if abs(y - arrow) <= head and (x - left == abs(y - arrow) or right - x == abs(y - arrow)):
        return RED
    if not (left <= x <= right and top <= y <= bottom):
        return CLEAR
    if x in (left, right) or y in (top, bottom):
        return BLACK
    u, v = (x + 0.5) / s, (y + 0.5) / s
    for shape, colour in ((SUN, YELLOW), (GREEN_HILL, GREEN), (GRAY_HILL, GRAY)):
        if inside(shape, u, v):
            return colour
    return AQUA


def ico_image(s):
    rows = [[pixel(x, y, s) for x in range(s)] for y in range(s)]
    xor_stride = ((s * 4 + 31) // 32) * 4
    and_stride = ((s + 31) // 32) * 4
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray(xor_stride)
        bits = bytearray(and_stride)
        for x, c in enumerate(row):
            nibble = 0 if c is CLEAR else c
            line[x // 2] |= nibble << (4 if x % 2 == 0 else 0)
            if c is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        xor += line
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, s, 2 * s, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    return header + palette + bytes(xor) + bytes(mask)


def ico(sizes=(32, 16)):
    images = [ico_image(s) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    return out + b''.join(images)


def small_rgba(s):
    def rgba(c):
        return (0, 0, 0, 0) if c is CLEAR else PALETTE[c] + (255,)
    return [[rgba(pixel(x, y, s)) for x in range(s)] for y in range(s)]


# The large pictures and the SVG: the same frame, sun, hills and arrow as
# smooth shapes. Their places follow the 32x32 picture, pixel edge for edge.

FRAME = (2 / 32, 3 / 32, 30 / 32, 26 / 32)  # left, top, right, bottom (outer edges)
LINE = 1.25 / 32                             # frame and arrow line width
ARROW_Y = 28.5 / 32
HEAD = 3 / 32


def geometry(s=None):
    """Frame, line width, arrow height and arrow ends; for a picture of s
    pixels the straight edges move onto whole pixels, so that they stay sharp."""
    if s is None:
        frame, line, arrow_y = FRAME, LINE, ARROW_Y
    else:
        frame = tuple(round(e * s) / s for e in FRAME)
        width = max(2, round(LINE * s))
        line = width / s
        arrow_y = (round(ARROW_Y * s - width / 2) + width / 2) / s
    return frame, line, arrow_y, (frame[0] + line / 2, frame[2] - line / 2)


def arrow_segments(arrow_y, ends):
    (l, r), y, h = ends, arrow_y, HEAD
    return [((l, y), (r, y)),
            ((l, y), (l + h, y - h)), ((l, y), (l + h, y + h)),
            ((r, y), (r - h, y - h)), ((r, y), (r - h, y + h))]


def near_segment(u, v, a, b, half_width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    return (u - ax - t * dx) ** 2 + (v - ay - t * dy) ** 2 <= half_width ** 2


def colour_at(u, v, frame, line, segments):
    """Palette colour index of the point (u, v) of the smooth icon, or CLEAR."""
    if any(near_segment(u, v, a, b, line / 2) for a, b in segments):
        return RED
    left, top, right, bottom = frame
    if not (left <= u <= right and top <= v <= bottom):
        return CLEAR
    if not (left + line <= u <= right - line and top + line <= v <= bottom - line):
        return BLACK
    for shape, colour in ((SUN, YELLOW), (GREEN_HILL, GREEN), (GRAY_HILL, GRAY)):
        if inside(shape, u, v):
            return colour
    return AQUA


def large_rgba(s, samples=4):
    """Each pixel the mean of samples x samples points over it."""
    frame, line, arrow_y, ends = geometry(s)
    segments = arrow_segments(arrow_y, ends)
    offsets = [(i + 0.5) / samples for i in range(samples)]
    rows = []
    for y in range(s):
        row = []
        for x in range(s):
            r = g = b = n = 0
            for oy in offsets:
                for ox in offsets:
                    c = colour_at((x + ox) / s, (y + oy) / s, frame, line, segments)
                    if c is not CLEAR:
                        cr, cg, cb = PALETTE[c]
                        r, g, b, n = r + cr, g + cg, b + cb, n + 1
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / n), round(g / n), round(b / n),
                            round(255 * n / samples ** 2)))
        rows.append(row)
    return rows


def png(rows):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(c for px in row for c in px) for row in rows)
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def svg():
    def hexcolour(c):
        return '#%02x%02x%02x' % PALETTE[c]

    def n(value):
        return ('%.4f' % (value * 256)).rstrip('0').rstrip('.')

    (left, top, right, bottom), line, arrow_y, ends = geometry()
    inner = (left + line, top + line, right - line, bottom - line)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '  <title>Quorvale</title>',
           '  <defs>',
           '    <clipPath id="picture"><rect x="%s" y="%s" width="%s" height="%s"/></clipPath>'
           % (n(inner[0]), n(inner[1]), n(inner[2] - inner[0]), n(inner[3] - inner[1])),
           '  </defs>',
           '  <rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
           % (n(left), n(top), n(right - left), n(bottom - top), hexcolour(BLACK)),
           '  <g clip-path="url(#picture)">',
           '    <rect x="0" y="0" width="256" height="256" fill="%s"/>' % hexcolour(AQUA)]
    for shape, colour in ((GRAY_HILL, GRAY), (GREEN_HILL, GREEN), (SUN, YELLOW)):
        cx, cy, rx, ry = shape
        out.append('    <ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>'
                   % (n(cx), n(cy), n(rx), n(ry), hexcolour(colour)))
    out.append('  </g>')
    (l, r), y, h = ends, arrow_y, HEAD
    path = ('M%s %sH%s M%s %sL%s %sL%s %s M%s %sL%s %sL%s %s'
            % (n(l), n(y), n(r),
               n(l + h), n(y - h), n(l), n(y), n(l + h), n(y + h),
               n(r - h), n(y - h), n(r), n(y), n(r - h), n(y + h)))
    out.append('  <path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"'
               ' stroke-linejoin="round"/>' % (path, hexcolour(RED), n(line)))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


def main(folder):
    os.makedirs(os.path.join(folder, 'icons'), exist_ok=True)
    with open(os.path.join(folder, 'quorvale.ico'), 'wb') as f:
        f.write(ico())
    for s in SMALL_SIZES + LARGE_SIZES:
        rows = small_rgba(s) if s in SMALL_SIZES else large_rgba(s)
        with open(os.path.join(folder, 'icons', 'quorvale-%d.png' % s), 'wb') as f:
            f.write(png(rows))
    with open(os.path.join(folder, 'icons', 'quorvale.svg'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(svg())


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
