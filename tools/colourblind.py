#!/usr/bin/env python3
"""Whether cues that differ by colour still differ for players with the three common
colour-vision deficiencies.

    tools/colourblind.py [--min-pattern 0.03] [--crop X,Y,W,H] A.png B.png [C.png...]

Each picture (8-bit RGB or RGBA PNG; the same crop of each, in pixels from the top left)
is seen as it is and through the protanopia, deuteranopia and tritanopia simulations
(the full-severity matrices of Machado, Oliveira and Fernandes, 2009, on linear RGB).
For every pair and every vision the line gives:
  pattern  the mean difference of the two pictures' relative luminance, pixel by pixel,
           after each picture's own mean luminance is taken away (0 to 1): a difference
           of shape or pattern that no colour or brightness change can hide;
  colour   the distance of the pictures' mean colours as that vision sees them (sRGB,
           0 to 1.73).
With --min-pattern, exits 1 when a pair's pattern falls below it for any vision: the two
cues would then be told apart by colour alone."""
import argparse
import itertools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from luminance import read_png  # noqa: E402

VISIONS = {
    "normal": None,
    "protan": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216),
               (-0.003882, -0.048116, 1.051998)),
    "deutan": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413),
               (-0.011820, 0.042940, 0.968881)),
    "tritan": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602),
               (0.004733, 0.691367, 0.303900)),
}


def to_linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = min(1.0, max(0.0, c))
    return 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055


def load(path, crop):
    width, height, channels, rows = read_png(path)
    x0, y0, w, h = crop if crop else (0, 0, width, height)
    if x0 < 0 or y0 < 0 or x0 + w > width or y0 + h > height or w <= 0 or h <= 0:
        raise ValueError(f"{path}: the crop {crop} leaves the {width} x {height} picture")
    return [tuple(to_linear(float(rows[y][x * channels + k])) for k in range(3))
            for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def seen(pixels, matrix):
    if matrix is None:
        return pixels
    return [tuple(sum(matrix[r][k] * p[k] for k in range(3)) for r in range(3)) for p in pixels]


def luminance(p):
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]


def compare(a, b):
    la, lb = [luminance(p) for p in a], [luminance(p) for p in b]
    ma, mb = sum(la) / len(la), sum(lb) / len(lb)
    pattern = sum(abs((x - ma) - (y - mb)) for x, y in zip(la, lb)) / len(la)
    mean_a = [to_srgb(sum(p[k] for p in a) / len(a)) for k in range(3)]
    mean_b = [to_srgb(sum(p[k] for p in b) / len(b)) for k in range(3)]
    colour = sum((x - y) ** 2 for x, y in zip(mean_a, mean_b)) ** 0.5
    return pattern, colour


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--min-pattern", type=float)
    ap.add_argument("--crop")
    ap.add_argument("pictures", nargs="+")
    args = ap.parse_args()
    if len(args.pictures) < 2:
        ap.error("two pictures or more")
    crop = tuple(int(v) for v in args.crop.split(",")) if args.crop else None
    if crop and len(crop) != 4:
        ap.error("--crop X,Y,W,H")
    try:
        pictures = {p: load(p, crop) for p in args.pictures}
    except (OSError, ValueError) as e:
        print(f"colourblind: {e}", file=sys.stderr)
        return 2
    if len({len(v) for v in pictures.values()}) != 1:
        print("colourblind: the pictures differ in size", file=sys.stderr)
        return 2
    failed = False
    for a, b in itertools.combinations(args.pictures, 2):
        for vision, matrix in VISIONS.items():
            pattern, colour = compare(seen(pictures[a], matrix), seen(pictures[b], matrix))
            low = args.min_pattern is not None and pattern < args.min_pattern
            failed |= low
            print(f"{os.path.basename(a)} / {os.path.basename(b)} {vision}: pattern {pattern:.4f}"
                  f" colour {colour:.4f}{'  TOO CLOSE' if low else ''}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
