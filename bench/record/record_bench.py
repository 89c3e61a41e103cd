#!/usr/bin/env python3
"""The cost of recording on a headless frame of Map1.

Runs the game headless on map1_walk.txt (the load, then the bot walking the start hall)
with and without --record, and on map1_start.txt (start-up only), several times each,
interleaved. A frame's time is (run - start-up) / frames; the figures are medians.
That figure holds what a recording costs once (its start, its first full field record,
its end state) spread over the run's frames; map1_walk_long.txt, the same run with 30 s
more at its end, gives the cost of frames alone: the difference between the two runs.
Each figure is given on the wall clock and in the game's processor time (user + system,
steadier on a shared machine; it leaves out the waits for the disk).

    bench/record/record_bench.py [build/game] [runs]
"""
import os, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "game")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
env = dict(os.environ, SDL_AUDIODRIVER="dummy", LOWLIGHT_ASSETS=os.path.join(root, "assets"))


def run(script, record):
    """(wall seconds, processor seconds, frames recorded)"""
    with tempfile.TemporaryDirectory() as d:
        args = [game, "--headless", "--scene", "InGame", "--data-dir", d + "/data", "--script",
                os.path.join(here, script)]
        if record:
            args += ["--record", d + "/run.txt"]
        start = time.perf_counter()
        child = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit(f"{' '.join(args)}: exit {child.returncode}")
        frames = 0
        if record:
            with open(d + "/run.txt") as f:
                frames = sum(1 for line in f if line.startswith("frame "))
        return seconds, usage.ru_utime + usage.ru_stime, frames


frames = run("map1_walk.txt", True)[2]
frames_long = run("map1_walk_long.txt", True)[2]
cases = [("map1_start.txt", False), ("map1_walk.txt", False), ("map1_walk.txt", True),
         ("map1_walk_long.txt", False), ("map1_walk_long.txt", True)]
times = {case: [] for case in cases}
for _ in range(runs):
    for case in cases:
        times[case].append(run(*case))
print(f"{frames} frames (+{frames_long - frames} in the long run), {runs} runs each, medians")
for clock, name in ((0, "wall clock"), (1, "processor")):
    s, p, r, pl, rl = (statistics.median(t[clock] for t in times[case]) for case in cases)
    frame = (p - s) / frames * 1e6
    frame_rec = (r - s) / frames * 1e6
    extra = frames_long - frames
    step, step_rec = (pl - p) / extra * 1e6, (rl - r) / extra * 1e6
    once = (r - p) - (step_rec - step) * 1e-6 * frames
    print(f"{name}: start-up {s * 1e3:.1f} ms, run {p * 1e3:.1f} ms, recorded run "
          f"{r * 1e3:.1f} ms")
    print(f"  headless Map1 frame: {frame:.1f} us; recording: {frame_rec:.1f} us "
          f"({(frame_rec - frame) / frame * 100:+.2f} %)")
    print(f"  frames alone: {step:.1f} us; recording: {step_rec:.1f} us "
          f"({(step_rec - step) / step * 100:+.2f} %); once per recording: {once * 1e3:.1f} ms")
