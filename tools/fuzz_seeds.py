#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpus (tests/fuzz/corpus/<target>/) that
cannot be copied from assets/ or the tests: save files in the codec's byte form, and
small hostile inputs of each kind. tools/fuzz.sh adds the current assets and scripts
at run time; this script only needs running when the seeds change."""
import json
import os
import struct
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus")


def put(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def text(s):
    b = s.encode() if isinstance(s, str) else s
    return struct.pack("<I", len(b)) + b


def fnv(b):
    h = 2166136261
    for c in b:
        h = ((h ^ c) * 16777619) & 0xFFFFFFFF
    return h


def save(maps, levels):
    out = b"LLSV" + bytes([1]) + text("Save") + struct.pack("<H", 2)
    out += text("mapActive") + bytes([1, 0 if maps is None else 1])
    if maps is not None:
        out += struct.pack("<I", len(maps)) + b"".join(struct.pack("<i", v) for v in maps)
    out += text("fbLevelStartMap") + bytes([2, 0 if levels is None else 1])
    if levels is not None:
        out += struct.pack("<I", len(levels)) + b"".join(text(s) for s in levels)
    return out + struct.pack("<I", fnv(out))


put("save", "maps.kha", save([0, 1], None))
put("save", "levels.kha", save(None, ["", "Map1", "Map2"]))
put("save", "both.kha", save([0, 2147483647, -1], ["Map1"]))
put("save", "bad-utf8.kha", save(None, [b"\xff\xfe"]))

prefs = {"Save_level_Game": {"i": 2}, "SAVEVOLUMESOUND": {"f": 0.5},
         "Language": {"s": "Spanish"}, "Level_Continue_Game": {"i": 1}}
put("preferences", "store.json", json.dumps(prefs))
put("preferences", "edges.json",
    '{"a": {"i": 2147483647}, "b": {"i": -2147483648}, "c": {"f": 5e-324}, "d": {"f": 1e308},'
    ' "e": {"s": ""}, "f": {"x": 1}, "g": {"f": null}, "h": {"i": 99999999999}}')

put("localisation", "small.json", json.dumps({
    "languages": [{"name": "English", "code": "en"}, {"name": "Portuguese (Brazil)", "code": "pt-BR"},
                  {"name": "Klingon", "code": "tlh", "enabled": False}],
    "terms": {"Loading/Caption": {"English": "Loading...", "Portuguese (Brazil)": "Carregando..."}}}))

put("scene", "hostile-numbers.json",
    '{"settings": {"render": {"fogEnd": 1e300}}, "objects": [{"name": "A", "position": [1e39, 0, 0],'
    ' "layer": 99999999999, "components": [{"type": "Transform"}]}]}')
put("scene", "prefab-names.json",
    '{"objects": [{"prefab": "ExampleFigure", "name": "F"}, {"prefab": "../scenes/Map1"}]}')
nested = {"name": "N"}
for i in range(40):
    nested = {"name": "N%d" % i, "children": [nested]}
put("scene", "nested.json", json.dumps({"objects": [nested]}))

put("script", "numbers.txt", "wait 0.1\nframes 3\nframes 2147483648\nwait 1e300\ntimescale 2\n")
put("script", "values.txt",
    'set Rig:Transform.position [1, 2, 3]\nexpect Rig:Transform.position == [1, 2, 3]\n'
    'expect Rig:Transform.position.y > 1\nprint Rig/Pivot:Transform.localPosition\n'
    'active Spinner true\nexpect active Spinner == true\npref K "v"\nexpect pref K == v\n'
    'scene Small\nscene ../scenes/Map1\nkey Space\nlog hello\nquit\n')
put("script", "bad-utf8.txt", b"print \xff\xfe\n")

# Sound cache entries: click.pcm is a whole entry written by the game (kept in the corpus
# as it is); the damaged ones are made from it. The frame count sits at bytes 24-31.
click_path = os.path.join(root, "soundcache", "click.pcm")
if os.path.exists(click_path):
    with open(click_path, "rb") as f:
        click = f.read()

    def flipped(at, bit):
        b = bytearray(click)
        b[at] ^= bit
        return bytes(b)

    put("soundcache", "frames-bit62.pcm", flipped(31, 0x40))
    put("soundcache", "frames-bit63.pcm", flipped(31, 0x80))
    put("soundcache", "loop-flag.pcm", flipped(20, 0x01))
    put("soundcache", "sample.pcm", flipped(len(click) - 3, 0x40))
    put("soundcache", "cut-short.pcm", click[: len(click) // 2])
    put("soundcache", "header-only.pcm", click[:40])
    put("soundcache", "old-version.pcm", b"LLSOUND1" + click[8:])
    put("soundcache", "not-a-cache.pcm", b"RIFFWAVE" + click[8:64])

# Recordings with their end state after a "%state%" line (RecordingFuzz.cpp), on the
# target's small world; the hand-edited ones of tests/scripts/damaged/replays are added by
# tools/fuzz.sh.
header = ("replay 2\nseed 7\nscene Small\ndevice language English\ndevice network on\n"
          "input screen 1280 720\n")
frames = "".join("input key W %s\nframe %d 0.016666666666666666\n" % ("down" if i == 1 else "up", i)
                 for i in range(1, 4))
put("recording", "three-frames.txt", header + frames + "checksum 3 0123456789abcdef\n")
put("recording", "with-state.txt", header + frames +
    "\n%state%\n" + json.dumps({"scene": "Small", "frame": 3, "time": 0.05, "objects": [
        {"name": "Rig", "components": [{"type": "Transform", "localPosition": [1, 2, 3]}]}]}))
put("recording", "deep-state.txt", header + frames + "\n%state%\n" + "[" * 300 + "]" * 300)
put("recording", "bad-numbers.txt", header.replace("seed 7", "seed 18446744073709551616") +
    "frame -1 0.016\nframe 2 nan\nframe 3 -0\ninput finger down 1 1e39 0\n")
