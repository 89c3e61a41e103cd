# The scrimlet: the small creature of the rooms and the chase. A hunched, big-headed thing
# about 1.1 m tall on bent legs, with long arms that end in hooked claws, a slack jaw and
# two pale eyes that catch the light; grey-green mottled skin with dark veins.
# Clips: Idle (breathing, a twitch of the head), Sit (crouched, watching), Walk, Lunge,
# Attack, Die (knocked out).
# Blender's frame: +Z up, the creature faces -Y (the front view).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelkit as kit  # noqa: E402

# ScrimletLow.py runs this script with SUBDIVISIONS = 1 and OUT = "ScrimletLow.glb": the
# same skeleton, clips and parts over a body of a quarter of the faces, drawn when the
# creature is far from the camera.
SUBDIVISIONS = globals().get("SUBDIVISIONS", 2)
OUT = globals().get("OUT", "Scrimlet.glb")

kit.clear_scene()

J = [
    ("Hips", None, (0, 0.02, 0.48), (0, 0, 0.58)),
    ("Spine", "Hips", (0, 0, 0.58), (0, -0.12, 0.84)),
    ("Chest", "Spine", (0, -0.12, 0.84), (0, -0.24, 0.98)),
    ("Neck", "Chest", (0, -0.24, 0.98), (0, -0.32, 1.06)),
    ("Head", "Neck", (0, -0.32, 1.06), (0, -0.5, 1.12)),
    ("Jaw", "Head", (0, -0.35, 1.02), (0, -0.5, 0.97)),
]
for side, x in (("L", 1), ("R", -1)):
    J += [
        ("UpperArm." + side, "Chest", (0.16 * x, -0.22, 0.95), (0.3 * x, -0.3, 0.62)),
        ("Forearm." + side, "UpperArm." + side, (0.3 * x, -0.3, 0.62), (0.33 * x, -0.45, 0.32)),
        ("Claw." + side, "Forearm." + side, (0.33 * x, -0.45, 0.32), (0.33 * x, -0.58, 0.2)),
        ("Thigh." + side, "Hips", (0.1 * x, 0, 0.5), (0.18 * x, -0.14, 0.3)),
        ("Shin." + side, "Thigh." + side, (0.18 * x, -0.14, 0.3), (0.15 * x, 0.02, 0.05)),
        ("Foot." + side, "Shin." + side, (0.15 * x, 0.02, 0.05), (0.16 * x, -0.14, 0.02)),
    ]
R = {
    "Hips": (0.11, 0.12), "Spine": (0.12, 0.14), "Chest": (0.14, 0.09), "Neck": (0.055, 0.07),
    "Head": (0.17, 0.11), "Jaw": (0.08, 0.05),
}
for side in ("L", "R"):
    R.update({
        "UpperArm." + side: (0.05, 0.035), "Forearm." + side: (0.035, 0.028),
        "Claw." + side: (0.028, 0.006), "Thigh." + side: (0.075, 0.05),
        "Shin." + side: (0.045, 0.035), "Foot." + side: (0.035, 0.015),
    })

arm, body = kit.creature("Scrimlet", J, R, seed=11, displace=0.025, subdivisions=SUBDIVISIONS)
skin = kit.painted_texture("ScrimletSkin", 256, base=(0.34, 0.38, 0.3), dark=(0.12, 0.13, 0.1),
                           light=(0.52, 0.55, 0.45), seed=11, veins=0.7)
body.data.materials.append(kit.material("ScrimletSkin", texture=skin, roughness=0.55))
glow = kit.material("ScrimletEye", color=(0.9, 0.85, 0.6), roughness=0.2, emission=(1.0, 0.85, 0.45), strength=2.2)
for side, x in (("L", 1), ("R", -1)):
    e = kit.eye("Eye." + side, (0.058 * x, -0.455, 1.145), 0.022, glow)
    kit.attach(e, body, "Head")
# The mouth: a dark throat between the head and the slack jaw, needle teeth above and below,
# so an open jaw shows a black hole full of teeth rather than a lip.
throat = kit.material("ScrimletMouth", color=(0.08, 0.01, 0.01), roughness=0.9)
cavity = kit.part("Throat", "sphere", (0, -0.44, 1.03), (0.075, 0), throat)
kit.attach(cavity, body, "Head")
tooth = kit.material("ScrimletTeeth", color=(0.78, 0.74, 0.6), roughness=0.35)
for k in range(-3, 4):
    t = kit.part(f"ToothUp{k + 3}", "cone", (0.026 * k, -0.52 + 0.014 * abs(k), 1.04), (0.012, 0.065), tooth, rotation=(180, 0, 0))
    kit.attach(t, body, "Head")
    if k != 0:
        b = kit.part(f"ToothDown{k + 3}", "cone", (0.024 * k, -0.49 + 0.014 * abs(k), 1.0), (0.011, 0.055), tooth)
        kit.attach(b, body, "Jaw")

kit.action(arm, "Idle", 60, {
    1: {"Chest": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (4, 0, 0)},
    30: {"Chest": (-4, 0, 0), "Head": (3, 0, 0), "Jaw": (8, 0, 0)},
    40: {"Chest": (-3, 0, 0), "Head": (2, 0, 14), "Jaw": (6, 0, 0)},
    44: {"Chest": (-2, 0, 0), "Head": (0, 0, -6), "Jaw": (5, 0, 0)},
    60: {"Chest": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (4, 0, 0)},
})
# Sitting and watching: crouched low on folded legs, knuckles on the floor, the head
# held up; it breathes.
SIT = {"Hips": (0, 0, 0, 0, -0.22, 0), "Spine": (20, 0, 0), "Chest": (10, 0, 0), "Neck": (-10, 0, 0),
       "Head": (-5, 0, 0), "Thigh.L": (-75, 0, -10), "Thigh.R": (-75, 0, 10), "Shin.L": (110, 0, 0),
       "Shin.R": (110, 0, 0), "Foot.L": (-30, 0, 0), "Foot.R": (-30, 0, 0),
       "UpperArm.L": (-20, 0, 10), "UpperArm.R": (-20, 0, -10), "Jaw": (6, 0, 0)}
SIT_BREATH = dict(SIT, Chest=(6, 0, 0), Jaw=(10, 0, 0))
kit.action(arm, "Sit", 72, {1: SIT, 36: SIT_BREATH, 72: SIT})
# Knocked out: it folds onto its knees and slumps forward, arms slack, jaw hanging.
DOWN = dict(SIT, Hips=(0, 0, 0, 0, -0.26, 0), Spine=(40, 0, 0), Chest=(10, 0, 0), Neck=(0, 0, 0),
            Head=(-20, 0, 20), Jaw=(40, 0, 0), **{"UpperArm.L": (45, 0, 25), "UpperArm.R": (45, 0, -25),
                                                  "Forearm.L": (10, 0, 0), "Forearm.R": (10, 0, 0)})
kit.action(arm, "Die", 18, {1: {b: (0, 0, 0, 0, 0, 0) if b == "Hips" else (0, 0, 0) for b in DOWN}, 18: DOWN})
kit.action(arm, "Walk", 24, {
    1: {"Thigh.L": (25, 0, 0), "Thigh.R": (-25, 0, 0), "Shin.L": (-10, 0, 0), "Shin.R": (-35, 0, 0),
        "UpperArm.L": (-20, 0, 0), "UpperArm.R": (20, 0, 0), "Spine": (6, 0, 3)},
    12: {"Thigh.L": (-25, 0, 0), "Thigh.R": (25, 0, 0), "Shin.L": (-35, 0, 0), "Shin.R": (-10, 0, 0),
         "UpperArm.L": (20, 0, 0), "UpperArm.R": (-20, 0, 0), "Spine": (6, 0, -3)},
    24: {"Thigh.L": (25, 0, 0), "Thigh.R": (-25, 0, 0), "Shin.L": (-10, 0, 0), "Shin.R": (-35, 0, 0),
         "UpperArm.L": (-20, 0, 0), "UpperArm.R": (20, 0, 0), "Spine": (6, 0, 3)},
})
# The lunge: it springs with its head thrown up at its prey, jaw wide, claws reaching.
kit.action(arm, "Lunge", 15, {
    1: {"Spine": (0, 0, 0), "UpperArm.L": (0, 0, 0), "UpperArm.R": (0, 0, 0), "Forearm.L": (0, 0, 0),
        "Forearm.R": (0, 0, 0), "Jaw": (4, 0, 0), "Head": (0, 0, 0), "Neck": (0, 0, 0)},
    6: {"Spine": (25, 0, 0), "UpperArm.L": (70, 0, 35), "UpperArm.R": (70, 0, -35), "Forearm.L": (30, 0, 0),
        "Forearm.R": (30, 0, 0), "Jaw": (45, 0, 0), "Head": (25, 0, 0), "Neck": (15, 0, 0)},
    15: {"Spine": (20, 0, 0), "UpperArm.L": (80, 0, 45), "UpperArm.R": (80, 0, -45), "Forearm.L": (15, 0, 0),
         "Forearm.R": (15, 0, 0), "Jaw": (50, 0, 0), "Head": (30, 0, 0), "Neck": (15, 0, 0)},
})
kit.action(arm, "Attack", 20, {
    1: {"UpperArm.L": (80, 0, -30), "UpperArm.R": (80, 0, 30), "Forearm.L": (0, 0, 0), "Forearm.R": (0, 0, 0), "Jaw": (10, 0, 0)},
    8: {"UpperArm.L": (-10, 0, 10), "UpperArm.R": (-10, 0, -10), "Forearm.L": (40, 0, 0), "Forearm.R": (40, 0, 0), "Jaw": (35, 0, 0)},
    20: {"UpperArm.L": (20, 0, 0), "UpperArm.R": (20, 0, 0), "Forearm.L": (10, 0, 0), "Forearm.R": (10, 0, 0), "Jaw": (8, 0, 0)},
})

kit.export(os.path.join(os.path.dirname(os.path.abspath(__file__)), OUT))
