#!/usr/bin/env python3
"""Windowed frame rate in every room of both maps, under Xvfb at 1280x720.

The real game runs in a window (software GL under Xvfb) on the InGame scene, a fresh
process for each room (a room's scripted shots, a creature's attack, would otherwise hold
the view in the next one). A script starts the map, puts the player at the entrance of
the room, looking in along +z, measures the second that follows (its longest frame is the
room's first sight: shaders, textures and meshes the room needs first), then measures
again with `framestats` (the pacing off: no vertical sync, no target rate). Each case
(quality x cores) is run several times and the medians of the runs are shown:

  high-2    high quality, taskset -c 0,1
  low-2     low quality, taskset -c 0,1
  high      high quality, every core       (with --all)
  low       low quality, every core        (with --all)

The goals: at least 60 fps on high-2 and 90 on low-2 in every room, and no first-sight
frame over 50 ms.

With --shots DIR, the first high-quality run saves a screenshot of each room there, and
two more runs save the HUD at 4:3 (960x720) and 21:9 (1680x720). With --baseline GAME,
each run measures that build too, right after this one, so both see the same load.

  bench/render/room_fps.py --runs 3 --shots shots
  bench/render/room_fps.py --baseline /tmp/old/game --baseline-assets /tmp/old/assets --runs 3
  bench/render/room_fps.py --cases high --rooms Map1/StartHall,Map2/BossRoom --runs 1

The machine's load (uptime) is printed before and after: a busy machine lowers
every number.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where the player stands in each room (the floor's height + 0.1), looking along +z. The
# rooms' origins and extents are in assets/scenes/README.md.
ROOMS = [
    ("Map1", "StartHall", (0, 0.1, -6)),
    ("Map1", "DroneCorridor", (0, 0.1, 9.5)),
    ("Map1", "Greeting", (0, 6.1, 34)),
    ("Map1", "CreaturesRoom", (0, 6.1, 45.6)),
    ("Map1", "DarkRoom", (0, 6.1, 63)),
    ("Map1", "InfantsRoom", (0, 6.1, 87)),
    ("Map1", "CandyRoom", (0, 6.1, 110)),
    ("Map1", "End", (0, 6.1, 120)),
    ("Map2", "Chase", (0, 0.1, -9)),
    ("Map2", "DoorButton", (0, 0.1, 48)),
    ("Map2", "BossGlass", (0, 0.1, 60)),
    ("Map2", "Gallery", (0, 0.1, 76)),
    ("Map2", "LoopCorridor", (0, 0.1, 96)),
    ("Map2", "BossRoom", (0, 0.1, 101.5)),
    ("Map2", "FinalSet", (0, 0.1, 135)),
]

CASES = {
    "high": (True, None),
    "low-2": (False, "0,1"),
    "high-2": (True, "0,1"),
    "low": (False, None),
}

VIEW = re.compile(r"MainCamera:Transform.position = \[([-\d.e]+), ([-\d.e]+), ([-\d.e]+)\]")
STATS = re.compile(r"framestats frames=(\d+) fps=([\d.]+) ms=([\d.]+) p90_ms=([\d.]+) render_ms=([\d.]+)"
                   r"(?: cpu_ms=([\d.]+))?(?: max_ms=([\d.]+))?(?: cold=(\d+))?")


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def data_dir(tmp, high):
    d = tempfile.mkdtemp(dir=tmp)
    prefs = {
        "Save_ContentWarningSeen": {"i": 1},
        # The first start's brightness screen would cover the room: chosen (the default).
        "Save_BrightnessSet": {"i": 1},
        "Save_GraphicsQuality": {"i": 1 if high else 0},
    }
    with open(os.path.join(d, "preferences.json"), "w") as f:
        json.dump(prefs, f)
    return d


def start_at(map_name, x, y, z, yaw=0):
    """A script's first lines: a new game, on to the map, the player put at (x, y, z)
    facing yaw degrees."""
    lines = ["frames 1", "call :GameController.PlayGame", "wait 2"]
    if map_name != "Map1":
        lines += ["call :GameController.NextNewMap", "wait 2", f"expect scene == {map_name}"]
    return lines + [
        f"set @PlayerController:Transform.position [{x}, {y}, {z}]",
        f"set @PlayerController:Transform.localEulerAngles [0, {yaw}, 0]",
    ]


def room_script(room, settle, seconds, shots):
    map_name, name, (x, y, z) = room
    lines = start_at(map_name, x, y, z) + [
        # Measured from the first frame that shows the room.
        f"framestats {settle}",
        f"framestats {seconds}",
        "print MainCamera:Transform.position",
    ]
    if shots:
        lines.append(f"screenshot {os.path.join(shots, f'{map_name}_{name}.png')}")
    lines.append("quit")
    return "\n".join(lines) + "\n"


def run_game(game, script_text, high, cores, tmp, size="1280x720", screen="1280x720x24", assets="", warm=False):
    script = os.path.join(tmp, "rooms.txt")
    with open(script, "w") as f:
        f.write(script_text)
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {screen}", game, "--scene", "InGame",
           "--window-size", size, "--data-dir", data_dir(tmp, high), "--script", script]
    if cores:
        cmd = ["taskset", "-c", cores] + cmd
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LOWLIGHT_ASSETS=assets or os.path.join(ROOT, "assets"))
    if not warm:
        # Mesa keeps compiled shaders on disk: each start gets an empty cache, as on the
        # first start after an install, so the first sight pays for every compile.
        env["MESA_SHADER_CACHE_DIR"] = tempfile.mkdtemp(dir=tmp)
    p = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=900)
    if p.returncode != 0:
        sys.stderr.write(p.stdout[-3000:] + p.stderr[-3000:])
        raise SystemExit(f"the game failed ({p.returncode}): {' '.join(cmd)}")
    gl = next((l for l in p.stdout.splitlines() if l.startswith("window ")), "")
    views = [tuple(float(g) for g in m.groups()) for m in VIEW.finditer(p.stdout)]
    # A build without the shader count gives none (shown as -).
    stats = [tuple(float(g) if g else (None if k == 7 else 0.0) for k, g in enumerate(m.groups()))
             for m in STATS.finditer(p.stdout)]
    return stats, views, gl


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "game"))
    ap.add_argument("--baseline", default="", help="another build to measure alongside")
    ap.add_argument("--assets", default="", help="the assets folder the game reads (default ours)")
    ap.add_argument("--baseline-assets", default="", help="the assets folder the baseline reads (default ours)")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=float, default=2, help="measured in each room")
    ap.add_argument("--settle", type=float, default=1.0, help="the first sight measured in each room first")
    ap.add_argument("--cases", default="high-2,low-2")
    ap.add_argument("--all", action="store_true", help="also high and low (every core)")
    ap.add_argument("--rooms", default="", help="Map/Room,... (default every room)")
    ap.add_argument("--shots", default="", help="save screenshots into this folder")
    ap.add_argument("--json", default="", help="write the results as JSON here")
    ap.add_argument("--warm-cache", action="store_true",
                    help="keep Mesa's shader cache between starts (default: empty at each start)")
    args = ap.parse_args()

    for tool in ("xvfb-run", "taskset"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing (apt-get install xvfb xauth util-linux)")
    games = [("", args.game, args.assets)] + ([("base ", args.baseline, args.baseline_assets)] if args.baseline else [])
    for _, g, _ in games:
        if not os.access(g, os.X_OK):
            raise SystemExit(f"no game at {g}: cmake --build build")
    rooms = ROOMS
    if args.rooms:
        wanted = set(args.rooms.split(","))
        rooms = [r for r in ROOMS if f"{r[0]}/{r[1]}" in wanted]
        if len(rooms) != len(wanted):
            raise SystemExit(f"unknown room in {args.rooms}; rooms: " + ", ".join(f"{m}/{r}" for m, r, _ in ROOMS))
    kinds = args.cases.split(",") + ([c for c in ("high", "low") if c not in args.cases.split(",")]
                                     if args.all else [])
    for c in kinds:
        if c not in CASES:
            raise SystemExit(f"unknown case {c}; cases: {', '.join(CASES)}")
    cases = [(tag + c, c, g, a) for c in kinds for tag, g, a in games]
    shots = os.path.abspath(args.shots) if args.shots else ""
    if shots:
        os.makedirs(shots, exist_ok=True)

    print("load before:", uptime())
    results = {name: [[] for _ in rooms] for name, _, _, _ in cases}
    gl_line = ""
    with tempfile.TemporaryDirectory(prefix="room-fps-") as tmp:
        for run in range(args.runs):
            for name, kind, game, assets in cases:
                high, cores = CASES[kind]
                shoot = shots if (shots and run == 0 and name == kinds[0]) else ""
                fps = []
                for i, room in enumerate(rooms):
                    stats, views, gl = run_game(game, room_script(room, args.settle, args.seconds, shoot),
                                                high, cores, tmp, assets=assets, warm=args.warm_cache)
                    gl_line = gl_line or gl
                    if len(stats) != 2:
                        raise SystemExit(f"{name}: no measurement in {room[0]}/{room[1]}")
                    # The steady measure, with the first sight's longest frame in its place.
                    results[name][i].append(stats[1][:6] + (stats[0][6], stats[0][7]))
                    fps.append(stats[1][1])
                    # A scripted shot (a room's cut scene) may hold the view elsewhere.
                    x, _, z = room[2]
                    for v in views:
                        if abs(v[0] - x) + abs(v[2] - z) > 3:
                            print(f"note: {name} run {run + 1}: in {room[0]}/{room[1]} the view was at {v}")
                print(f"run {run + 1} {name}: " + " ".join(f"{v:.0f}" for v in fps), flush=True)
        if shots:
            hud = ["frames 1", "call :GameController.PlayGame", "wait 3"]
            for shot, size, screen in (("hud_4x3", "960x720", "1280x720x24"),
                                       ("hud_21x9", "1680x720", "1680x720x24")):
                run_game(args.game, "\n".join(hud + [f"screenshot {os.path.join(shots, shot + '.png')}", "quit"]) + "\n",
                         True, None, tmp, size=size, screen=screen, assets=args.assets)
    print("load after:", uptime())
    print(gl_line)
    print(f"median fps of {args.runs} run(s), {args.seconds:g} s in each room, 1280x720;"
          " cpu = the game's CPU ms a frame over all its threads (software GL included);"
          f" first = the longest frame (ms) of the {args.settle:g} s after the room is first seen,"
          " cold = lit shaders compiled in it")
    names = [name for name, _, _, _ in cases]
    head = (f"{'room':<22}" + "".join(f"{c:>12}" for c in names) + "".join(f"{'cpu ' + c:>16}" for c in names)
            + "".join(f"{'first ' + c:>16}" for c in names) + "".join(f"{'cold ' + c:>13}" for c in names))
    print(head)
    out = {}
    for i, (m, r, _) in enumerate(rooms):
        fps = [statistics.median(s[1] for s in results[c][i]) for c in names]
        cpu = [statistics.median(s[5] for s in results[c][i]) for c in names]
        first = [statistics.median(s[6] for s in results[c][i]) for c in names]
        cold = [None if any(s[7] is None for s in results[c][i]) else statistics.median(s[7] for s in results[c][i])
                for c in names]
        print(f"{m + '/' + r:<22}" + "".join(f"{v:>12.1f}" for v in fps) + "".join(f"{v:>16.1f}" for v in cpu)
              + "".join(f"{v:>16.0f}" for v in first) + "".join(f"{'-' if v is None else f'{v:.0f}':>13}" for v in cold))
        out[f"{m}/{r}"] = {c: {"fps": fps[k], "cpu_ms": cpu[k], "first_ms": first[k], "cold": cold[k],
                               "render_ms": statistics.median(s[4] for s in results[c][i]),
                               "runs": [s[1] for s in results[c][i]],
                               "first_runs": [s[6] for s in results[c][i]]} for k, c in enumerate(names)}
    if args.json:
        with open(args.json, "w") as f:
            json.dump(out, f, indent=1)


if __name__ == "__main__":
    main()
