#!/usr/bin/env python3
"""Writes the door buttons' face textures (assets/textures/button_*.png, 16 x 16 RGB):
black when spent, red with a dark cross while it cannot be used, green with a light
ring once it can. The cross and the ring tell the two apart without their colours (for
players who do not see red and green apart; tools/colourblind.py checks it). Also the
band of light and dark stripes a drone barrier shows while it glows
(assets/textures/barrier_stripes.png), so that the glow is not its only sign.

    tools/button_textures.py [assets/textures]"""
import os
import struct
import sys
import zlib

SIZE = 16


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    data = (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def face(base, mark, on_mark):
    return [[mark if on_mark(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) else base
             for x in range(SIZE)] for y in range(SIZE)]


def cross(x, y):
    return abs(abs(x) - abs(y)) < 1.6 and max(abs(x), abs(y)) < 6


def ring(x, y):
    return 3.2 < (x * x + y * y) ** 0.5 < 5.6


def stripes(x, y):
    return (x + y) % 8 < 4


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "assets/textures"
    write_png(os.path.join(folder, "button_black.png"), face((20, 20, 20), None, lambda x, y: False))
    write_png(os.path.join(folder, "button_red.png"), face((200, 30, 20), (40, 6, 4), cross))
    write_png(os.path.join(folder, "button_green.png"), face((40, 210, 60), (225, 255, 225), ring))
    write_png(os.path.join(folder, "barrier_stripes.png"), face((15, 15, 15), (235, 235, 225), stripes))


if __name__ == "__main__":
    main()
