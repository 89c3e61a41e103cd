#!/usr/bin/env python3
"""The cost of recording on a headless frame of Map1.

Runs the game headless on map1_walk.txt (the load, then the bot walking the start hall)
with and without --record, and on map1_start.txt (start-up only), several times each,
interleaved. A frame's time is (run - start-up) / frames; the figures are medians.
That figure holds what a recording costs once (its start, its first full field record,
its end state) spread over the run's frames; map1_walk_long.txt, the same run with 30 s
more at its end, gives the cost of frames alone: the difference between the two runs.

    bench/record/record_bench.py [build/game] [runs]
"""
import os, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "game")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
env = dict(os.environ, SDL_AUDIODRIVER="dummy", LOWLIGHT_ASSETS=os.path.join(root, "assets"))


def run(script, record):
    with tempfile.TemporaryDirectory() as d:
        args = [game, "--headless", "--scene", "InGame", "--data-dir", d + "/data", "--script",
                os.path.join(here, script)]
        if record:
            args += ["--record", d + "/run.txt"]
        start = time.perf_counter()
        subprocess.run(args, env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - start
        frames = 0
        if record:
            with open(d + "/run.txt") as f:
                frames = sum(1 for line in f if line.startswith("frame "))
        return seconds, frames


frames = run("map1_walk.txt", True)[1]
frames_long = run("map1_walk_long.txt", True)[1]
startup, plain, recorded, plain_long, recorded_long = [], [], [], [], []
for _ in range(runs):
    startup.append(run("map1_start.txt", False)[0])
    plain.append(run("map1_walk.txt", False)[0])
    recorded.append(run("map1_walk.txt", True)[0])
    plain_long.append(run("map1_walk_long.txt", False)[0])
    recorded_long.append(run("map1_walk_long.txt", True)[0])
s, p, r, pl, rl = (statistics.median(x)
                   for x in (startup, plain, recorded, plain_long, recorded_long))
frame = (p - s) / frames * 1e6
frame_rec = (r - s) / frames * 1e6
print(f"{frames} frames, {runs} runs each; medians: start-up {s * 1e3:.1f} ms, "
      f"run {p * 1e3:.1f} ms, recorded run {r * 1e3:.1f} ms")
print(f"headless Map1 frame: {frame:.1f} us; recording: {frame_rec:.1f} us "
      f"({(frame_rec - frame) / frame * 100:+.2f} %)")
extra = frames_long - frames
step, step_rec = (pl - p) / extra * 1e6, (rl - r) / extra * 1e6
once = (r - p) - (step_rec - step) * 1e-6 * frames
print(f"frames alone ({extra} more frames): {step:.1f} us; recording: {step_rec:.1f} us "
      f"({(step_rec - step) / step * 100:+.2f} %); once per recording: {once * 1e3:.1f} ms")
