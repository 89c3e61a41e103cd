#!/usr/bin/env python3
"""How often a recorded mix reaches full scale.

    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=mix.raw tools/playthrough_shots.sh OUT
    tools/clipping.py mix.raw [--rate 48000]

The file is what SDL's disk audio driver wrote: interleaved stereo 32-bit floats (the
game opens its device as AUDIO_F32SYS, 48 kHz). Prints the seconds of sound, the peak,
the samples at |x| >= 0.999 and the worst second's count of them. Exits 1 when any
sample reached 0.999."""
import array
import sys


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rate = 48000
    if "--rate" in argv:
        i = argv.index("--rate")
        rate = int(argv[i + 1])
        del argv[i:i + 2]
    samples = array.array("f")
    with open(argv[0], "rb") as f:
        data = f.read()
    samples.frombytes(data[: len(data) // 4 * 4])
    per_second = rate * 2
    peak, hot, worst = 0.0, 0, 0
    for start in range(0, len(samples), per_second):
        block = samples[start:start + per_second]
        n = sum(1 for x in block if x >= 0.999 or x <= -0.999)
        hot += n
        worst = max(worst, n)
        peak = max(peak, max((abs(x) for x in block), default=0.0))
    print(f"{len(samples) / per_second:.1f} s of sound, peak {peak:.4f}, {hot} samples at "
          f"|x| >= 0.999, at most {worst} in one second")
    return 1 if hot else 0


if __name__ == "__main__":
    sys.exit(main(argv=sys.argv[1:]))
