#!/usr/bin/env python3
"""Writes res/quorvale.ico: icon 128 of both backends, one 32x32 and one
16x16 image, 16 colours each (4 bits per pixel, the classic palette), drawn
here so the picture has a source: a photo in a frame with a red dimension
arrow under it."""
import struct
import sys

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, GRAY, RED, YELLOW, AQUA, WHITE = 0, 2, 8, 9, 11, 14, 15
CLEAR = None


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
    if (u - 0.68) ** 2 + (v - 0.3) ** 2 < 0.012:
        return YELLOW
    if (u - 0.3) ** 2 + ((v - 0.95) * 1.3) ** 2 < 0.2:
        return GREEN
    if (u - 0.8) ** 2 + ((v - 1.0) * 1.5) ** 2 < 0.2:
        return GRAY
    return AQUA


def image(s):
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


def main(path):
    images = [image(32), image(16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', s, s, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'quorvale.ico')
