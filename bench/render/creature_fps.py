#!/usr/bin/env python3
"""Windowed frame rate with the creatures in view, under Xvfb at 1280x720.

room_fps.py stands at each room's entrance; this stands where a room's creatures are in
front of the player, out and moving: the greeting's gun creature behind its glass, the
first creatures' room, the infants' room, the chase with both groups out (40 creatures),
the boss behind glass, the gallery, the boss room (the boss and the figure that finishes
it), the final set's kangaroo. A fresh process for each view, as room_fps.py runs rooms;
each view's setup starts its encounter with `call` (a bench, not a test: the view is
arranged, not played to). In the chase the view is the chase shot's camera, held on (a
scripted shot holds the view, so the creatures crowd round the player instead of
ending the run), looking down the hall at the pipes they come out of.

  bench/render/creature_fps.py --runs 3
  bench/render/creature_fps.py --baseline /tmp/old/game --baseline-assets /tmp/old/assets
  bench/render/creature_fps.py --cases high-2,low-2 --views Map2/Chase --shots shots
  bench/render/creature_fps.py --cores 6,7    # the -2 cases on cores 6 and 7

The cases are room_fps.py's (high, low-2, high-2, low).
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import room_fps  # noqa: E402

# (map, view, player position, yaw, setup lines run once the player stands there)
VIEWS = [
    ("Map1", "Greeting", (0, 6.1, 33), 70, []),
    ("Map1", "CreaturesRoom", (-6.5, 6.1, 47), 55, []),
    ("Map1", "InfantsRoom", (0, 6.1, 90), -40,
     []),
    ("Map2", "Chase", (0, 0.1, -11), 180,
     ["call Map2/Rooms/Chase/Entry:ControlScrimletOneChasePlayer.SpawnScrimletOneInTube",
      "call Map2/Rooms/Chase/Horde:ControlScrimletOneChasePlayer.SpawnScrimletOneInTube",
      "set :DroneMovement.m_checkDroneBroken true",
      "active Map2/Rooms/Chase/Entry/Shot/Cam true", "wait 10"]),
    ("Map2", "BossGlass", (0, 0.1, 62), 40, []),
    ("Map2", "Gallery", (0, 0.1, 80), -60, []),
    ("Map2", "BossRoom", (0, 0.1, 101.2), 0, []),
    ("Map2", "FinalSet", (3, 0.1, 140), 40, []),
]


def view_script(view, settle, seconds, shots):
    map_name, name, (x, y, z), yaw, setup = view
    lines = room_fps.start_at(map_name, x, y, z, yaw) + [
        "frames 2",
    ] + setup + [f"wait {settle}", f"framestats {seconds}"]
    if shots:
        lines.append(f"screenshot {os.path.join(shots, f'creatures_{map_name}_{name}.png')}")
    lines.append("quit")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(room_fps.ROOT, "build", "game"))
    ap.add_argument("--baseline", default="", help="another build to measure alongside")
    ap.add_argument("--baseline-assets", default="", help="the assets folder the baseline reads (default ours)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=2, help="measured in each view")
    ap.add_argument("--settle", type=float, default=1.0, help="waited in each view first")
    ap.add_argument("--cases", default="high-2,low-2")
    ap.add_argument("--views", default="", help="Map/View,... (default every view)")
    ap.add_argument("--shots", default="", help="save a screenshot of each view here (first run)")
    ap.add_argument("--cores", default="", help="the two cores of the -2 cases (default 0,1; on a shared "
                    "machine, two that nothing else is pinned to)")
    args = ap.parse_args()

    for tool in ("xvfb-run", "taskset"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing (apt-get install xvfb xauth util-linux)")
    games = [("", args.game, "")] + ([("base ", args.baseline, args.baseline_assets)] if args.baseline else [])
    views = VIEWS
    if args.views:
        wanted = set(args.views.split(","))
        views = [v for v in VIEWS if f"{v[0]}/{v[1]}" in wanted]
        if len(views) != len(wanted):
            raise SystemExit("unknown view in --views; views: " + ", ".join(f"{m}/{n}" for m, n, *_ in VIEWS))
    if args.cores:
        for name, (high, cores) in list(room_fps.CASES.items()):
            if cores:
                room_fps.CASES[name] = (high, args.cores)
    kinds = args.cases.split(",")
    for c in kinds:
        if c not in room_fps.CASES:
            raise SystemExit(f"unknown case {c}; cases: {', '.join(room_fps.CASES)}")
    cases = [(tag + c, c, g, a) for c in kinds for tag, g, a in games]
    shots = os.path.abspath(args.shots) if args.shots else ""
    if shots:
        os.makedirs(shots, exist_ok=True)
    print("load before:", room_fps.uptime())
    results = {name: [[] for _ in views] for name, _, _, _ in cases}
    with tempfile.TemporaryDirectory(prefix="creature-fps-") as tmp:
        for run in range(args.runs):
            for name, kind, game, assets in cases:
                high, cores = room_fps.CASES[kind]
                shoot = shots if (shots and run == 0 and name == cases[0][0]) else ""
                for i, view in enumerate(views):
                    stats, _, _ = room_fps.run_game(game, view_script(view, args.settle, args.seconds, shoot),
                                                    high, cores, tmp, assets=assets)
                    if len(stats) != 1:
                        raise SystemExit(f"{name}: no measurement in {view[0]}/{view[1]}")
                    results[name][i].append(stats[0])
                print(f"run {run + 1} {name}: " + " ".join(f"{s[-1][1]:.0f}" for s in results[name]), flush=True)
    print("load after:", room_fps.uptime())
    names = [name for name, _, _, _ in cases]
    print(f"median fps of {args.runs} run(s), {args.seconds:g} s in each view, 1280x720")
    print(f"{'view':<22}" + "".join(f"{c:>12}" for c in names))
    for i, (m, n, *_) in enumerate(views):
        print(f"{m + '/' + n:<22}" + "".join(f"{statistics.median(s[1] for s in results[c][i]):>12.1f}" for c in names))


if __name__ == "__main__":
    main()
