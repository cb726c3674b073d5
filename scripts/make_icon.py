#!/usr/bin/env python3
"""Draws the game's icon, a block seen from above a corner, as a 256x256 PNG.

Standard library only. Run from the repository root:
    python3 scripts/make_icon.py packaging/centocubi.png
"""
import math
import struct
import sys
import zlib

SIZE = 256
TOP = (255, 199, 51)     # the game's gold
LEFT = (38, 64, 140)     # night blue, lit
RIGHT = (18, 28, 61)     # night blue, in shade
EDGE = (245, 242, 230)   # paper


def inside(p, poly):
    """Even-odd rule: is point p inside the polygon?"""
    x, y = p
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def near_edge(p, poly, width):
    x, y = p
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        if math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width:
            return True
    return False


def main(out):
    c, r = SIZE / 2, SIZE * 0.42
    h = r * math.sin(math.radians(30))
    w = r * math.cos(math.radians(30))
    centre = (c, c)
    top = [(c, c - r), (c + w, c - h), centre, (c - w, c - h)]
    left = [(c - w, c - h), centre, (c, c + r), (c - w, c + h)]
    right = [centre, (c + w, c - h), (c + w, c + h), (c, c + r)]
    faces = [(top, TOP), (left, LEFT), (right, RIGHT)]
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # no filter
        for x in range(SIZE):
            colour, alpha = (0, 0, 0), 0
            # Four samples per pixel for smooth edges.
            hits = []
            for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                p = (x + sx, y + sy)
                for poly, col in faces:
                    if inside(p, poly):
                        hits.append(EDGE if near_edge(p, poly, 3.0) else col)
                        break
            if hits:
                colour = tuple(sum(h[i] for h in hits) // len(hits) for i in range(3))
                alpha = 255 * len(hits) // 4
            row += bytes(colour) + bytes([alpha])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "packaging/centocubi.png")
