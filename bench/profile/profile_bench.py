#!/usr/bin/env python3
"""Whole-game figures on one core: the playthrough under `game --profile`.

Runs tests/scripts/playthrough/whole_game.txt headless, pinned to one core (`taskset`),
several times, each from a fresh data folder. Prints the last run's table
(per room: frame time p50 and p99, the slowest frame by engine part, the peak memory;
each scene load; start to first frame), then the medians over the runs: each room's
frame times, where its average frame goes by engine part, and the goals.

    bench/profile/profile_bench.py [build/game] [runs] [warm] [--core N]

--core picks the core (default 0, or $LOWLIGHT_BENCH_CORE): on a shared machine, one
that nothing else is pinned to.

With `warm`, a first run (not counted) fills a sound cache, and every counted run finds
it in its fresh data folder, as a later start of the game on a device does; without it
every run is a first start and synthesises every sound.
"""
import json, os, shutil, statistics, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
args = sys.argv[1:]
core = os.environ.get("LOWLIGHT_BENCH_CORE", "0")
if "--core" in args:
    at = args.index("--core")
    if at + 1 >= len(args) or not args[at + 1].isdigit():
        sys.exit("--core needs a core number")
    core = args[at + 1]
    del args[at:at + 2]
game = args[0] if len(args) > 0 else os.path.join(root, "build", "game")
runs = int(args[1]) if len(args) > 1 else 5
warm = len(args) > 2 and args[2] == "warm"
script = os.path.join(root, "tests", "scripts", "playthrough", "whole_game.txt")
env = dict(os.environ, SDL_AUDIODRIVER="dummy", LOWLIGHT_ASSETS=os.path.join(root, "assets"))
pin = ["taskset", "-c", core] if shutil.which("taskset") else []

# The goals, headless on one core: every room's p50 and p99, and no frame over MAX_MS
# outside the scene loads (a room's max leaves its loads out).
P50_MS, P99_MS, MAX_MS = 0.25, 0.5, 1.0
PEAK_MB, MAP_LOAD_MS, FIRST_FRAME_MS = 150, 150, 1000


def run(sound_cache=None, keep_cache=None):
    with tempfile.TemporaryDirectory() as d:
        out = os.path.join(d, "profile.json")
        cache = os.path.join(d, "data", "cache", "sounds")
        if sound_cache:
            shutil.copytree(sound_cache, cache)
        args = pin + [game, "--headless", "--data-dir", os.path.join(d, "data"),
                      "--ads", "appopen=nofill", "--script", script, "--profile", out]
        done = subprocess.run(args, env=env, capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"the playthrough failed (exit {done.returncode}):\n{done.stdout[-2000:]}"
                     f"\n{done.stderr[-2000:]}")
        table = done.stdout[done.stdout.rfind("profile: "):]
        if keep_cache and os.path.isdir(cache):
            shutil.copytree(cache, keep_cache)
        with open(out) as f:
            return json.load(f), table


results = []
with tempfile.TemporaryDirectory() as kept:
    sounds = None
    if warm:
        sounds = os.path.join(kept, "sounds")
        run(keep_cache=sounds)
    for i in range(runs):
        results.append(run(sound_cache=sounds))
print(results[-1][1], end="")

med = statistics.median
rooms = [r["room"] for r in results[-1][0]["rooms"]]
print(f"\nmedians of {runs} runs ({' '.join(pin + ['game'])} --headless --profile"
      f"{', sound cache warm' if warm else ''}):")
print(f"{'room':<20} {'frames':>6} {'p50 ms':>7} {'p99 ms':>7} {'max ms':>7} {'peak MB':>8}")
worst_p50 = worst_p99 = worst_max = 0.0
for name in rooms:
    rows = [room for doc, _ in results for room in doc["rooms"] if room["room"] == name]
    if not rows or all(row["frames"] == 0 for row in rows):
        continue
    p99 = med(row["p99Ms"] for row in rows)
    worst_p99 = max(worst_p99, p99)
    worst_p50 = max(worst_p50, med(row["p50Ms"] for row in rows))
    worst_max = max(worst_max, med(row["maxMs"] for row in rows))
    print(f"{name:<20} {int(med(row['frames'] for row in rows)):>6} "
          f"{med(row['p50Ms'] for row in rows):>7.3f} {p99:>7.3f} "
          f"{med(row['maxMs'] for row in rows):>7.3f} "
          f"{med(row['peakResidentKb'] for row in rows) / 1024:>8.1f}")
# Where an average frame of each room goes, by engine part (medians over the runs).
parts = []
for doc, _ in results:
    for room in doc["rooms"]:
        for part in room.get("meanPartsMs", {}):
            if part not in parts:
                parts.append(part)
print(f"\nmean frame by engine part, ms (medians of {runs} runs):")
shown = [p for p in parts if any(room.get("meanPartsMs", {}).get(p, 0) >= 0.005
                                 for doc, _ in results for room in doc["rooms"])]
print(f"{'room':<20} " + " ".join(f"{p[:9]:>9}" for p in shown))
for name in rooms:
    rows = [room for doc, _ in results for room in doc["rooms"] if room["room"] == name]
    if not rows or all(row["frames"] == 0 for row in rows):
        continue
    print(f"{name:<20} " + " ".join(
        f"{med(row.get('meanPartsMs', {}).get(p, 0) for row in rows):>9.3f}" for p in shown))
print()
scenes = []
for doc, _ in results:
    for load in doc["loads"]:
        if load["scene"] not in scenes:
            scenes.append(load["scene"])
for scene in scenes:
    totals = [load["totalMs"] for doc, _ in results for load in doc["loads"] if load["scene"] == scene]
    systems = [load["systemsMs"] for doc, _ in results for load in doc["loads"] if load["scene"] == scene]
    print(f"load {scene:<15} {med(totals):>7.1f} ms (systems, the navigation bake among them, "
          f"{med(systems):.1f} ms)")
peak = med(doc["peakResidentKb"] for doc, _ in results) / 1024
first = med(doc["startToFirstFrameMs"] for doc, _ in results)
map_load = max((med(load["totalMs"] for doc, _ in results for load in doc["loads"]
                    if load["scene"] == scene) for scene in scenes if scene.startswith("Map")),
               default=0)


def goal(text, value, limit, unit):
    digits = 3 if limit < 10 else 1
    print(f"{'ok  ' if value <= limit else 'MISS'} {text}: {value:.{digits}f} {unit} "
          f"(goal <= {limit} {unit})")


goal("p50 of the worst room", worst_p50, P50_MS, "ms")
goal("p99 of the worst room", worst_p99, P99_MS, "ms")
goal("slowest frame of the worst room (median of the runs)", worst_max, MAX_MS, "ms")
goal("peak resident memory", peak, PEAK_MB, "MB")
goal("slowest map load", map_load, MAP_LOAD_MS, "ms")
goal("start to first frame", first, FIRST_FRAME_MS, "ms")
