#!/usr/bin/env python3
"""Mean luminance of PNG pictures (the playthrough's, tools/playthrough_shots.sh).

    tools/luminance.py [--min 0.06] FILE.png...

Prints one line a picture: the mean of 0.2126 R + 0.7152 G + 0.0722 B over every pixel,
with the channels as stored (0 to 1, gamma-encoded, as the eye sees the screen). With
--min, exits 1 when a picture is darker than that. Reads 8-bit RGB and RGBA PNGs, the
kind the game's screenshot writes, with the standard library only."""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width = 8, [], 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def mean_luminance(path):
    width, height, channels, rows = read_png(path)
    total = 0.0
    for line in rows:
        r = sum(line[0::channels])
        g = sum(line[1::channels])
        b = sum(line[2::channels])
        total += 0.2126 * r + 0.7152 * g + 0.0722 * b
    return total / (255.0 * width * height)


def main(argv):
    least = None
    if len(argv) > 1 and argv[0] == "--min":
        least, argv = float(argv[1]), argv[2:]
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dark = 0
    for path in argv:
        value = mean_luminance(path)
        low = least is not None and value < least
        dark += low
        print(f"{value:.3f}  {path}{'  (below ' + str(least) + ')' if low else ''}")
    return 1 if dark else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
