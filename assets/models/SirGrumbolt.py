# Sir Grumbolt: the boss of the second map's room. A hulking thing about 2.8 m tall, bent
# forward under a humped back, with a small horned head sunk between massive shoulders,
# arms that hang to the floor and end in heavy fists, short thick legs; hide like wet
# bark with dark cracks; two small red eyes that catch the light.
# Clips: Idle (slow heavy breathing, a roll of the head), Walk, Lunge (the crouch before a
# leap), Attack (a two-fisted punch).
# Blender's frame: +Z up, it faces -Y.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelkit as kit  # noqa: E402

kit.clear_scene()

J = [
    ("Hips", None, (0, 0.05, 1.05), (0, 0, 1.25)),
    ("Spine", "Hips", (0, 0, 1.25), (0, -0.2, 1.75)),
    ("Chest", "Spine", (0, -0.2, 1.75), (0, -0.45, 2.2)),
    ("Neck", "Chest", (0, -0.45, 2.2), (0, -0.62, 2.3)),
    ("Head", "Neck", (0, -0.62, 2.3), (0, -0.88, 2.36)),
    ("Jaw", "Head", (0, -0.66, 2.2), (0, -0.9, 2.12)),
]
J += kit.limbs([
    ("UpperArm.S", "Chest", (0.55, -0.4, 2.1), (0.8, -0.55, 1.45)),
    ("Forearm.S", "UpperArm.S", (0.8, -0.55, 1.45), (0.85, -0.7, 0.7)),
    ("Fist.S", "Forearm.S", (0.85, -0.7, 0.7), (0.85, -0.78, 0.42)),
    ("Thigh.S", "Hips", (0.3, 0.05, 1.05), (0.42, -0.12, 0.55)),
    ("Shin.S", "Thigh.S", (0.42, -0.12, 0.55), (0.4, 0.05, 0.1)),
    ("Foot.S", "Shin.S", (0.4, 0.05, 0.1), (0.42, -0.25, 0.06)),
])
R = kit.mirrored_radii({
    "Hips": (0.32, 0.36), "Spine": (0.38, 0.44), "Chest": (0.44, 0.28), "Neck": (0.18, 0.18),
    "Head": (0.22, 0.15), "Jaw": (0.14, 0.09),
    "UpperArm.S": (0.2, 0.16), "Forearm.S": (0.16, 0.14), "Fist.S": (0.19, 0.15),
    "Thigh.S": (0.24, 0.18), "Shin.S": (0.17, 0.15), "Foot.S": (0.14, 0.08),
})

arm, body = kit.creature("SirGrumbolt", J, R, seed=23, displace=0.06)
hide = kit.painted_texture("GrumboltHide", 256, base=(0.27, 0.2, 0.16), dark=(0.07, 0.05, 0.04),
                           light=(0.42, 0.33, 0.26), seed=23, veins=0.9)
body.data.materials.append(kit.material("GrumboltHide", texture=hide, roughness=0.8))
horn = kit.material("GrumboltHorn", color=(0.55, 0.5, 0.4), roughness=0.4)
eye = kit.material("GrumboltEye", color=(0.6, 0.05, 0.02), roughness=0.2, emission=(1.0, 0.08, 0.02), strength=4.0)
for side, x in (("L", 1), ("R", -1)):
    e = kit.eye("Eye." + side, (0.09 * x, -0.86, 2.42), 0.035, eye)
    kit.attach(e, body, "Head")
    h = kit.part("Horn." + side, "cone", (0.18 * x, -0.7, 2.58), (0.07, 0.45), horn, rotation=(-25, 35 * x, 0))
    kit.attach(h, body, "Head")
    for k in range(3):
        t = kit.part(f"Tusk.{side}{k}", "cone", ((0.05 + 0.05 * k) * x, -0.92, 2.14), (0.018, 0.09), horn, rotation=(180, 0, 0))
        kit.attach(t, body, "Jaw")

kit.action(arm, "Idle", 90, {
    1: {"Chest": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (5, 0, 0)},
    45: {"Chest": (-5, 0, 0), "Head": (4, 0, 10), "Jaw": (10, 0, 0)},
    90: {"Chest": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (5, 0, 0)},
})
kit.action(arm, "Walk", 36, kit.mirror_keys({
    1: {"Thigh~S": (20, 0, 0), "Shin~S": (-15, 0, 0), "UpperArm~S": (-15, 0, 0), "Spine": (8, 0, 5)},
    18: {"Thigh~S": (-20, 0, 0), "Shin~S": (-30, 0, 0), "UpperArm~S": (15, 0, 0), "Spine": (8, 0, -5)},
    36: {"Thigh~S": (20, 0, 0), "Shin~S": (-15, 0, 0), "UpperArm~S": (-15, 0, 0), "Spine": (8, 0, 5)},
}))
kit.action(arm, "Lunge", 24, kit.mirror_keys({
    1: {"Thigh.S": (0, 0, 0), "Shin.S": (0, 0, 0), "Spine": (0, 0, 0), "UpperArm.S": (0, 0, 0)},
    14: {"Thigh.S": (50, 0, 0), "Shin.S": (-80, 0, 0), "Spine": (30, 0, 0), "UpperArm.S": (-40, 0, 15)},
    24: {"Thigh.S": (-10, 0, 0), "Shin.S": (-10, 0, 0), "Spine": (-10, 0, 0), "UpperArm.S": (60, 0, 25)},
}))
kit.action(arm, "Attack", 24, kit.mirror_keys({
    1: {"UpperArm.S": (-60, 0, 10), "Forearm.S": (-40, 0, 0), "Spine": (-10, 0, 0), "Jaw": (10, 0, 0)},
    10: {"UpperArm.S": (85, 0, -10), "Forearm.S": (0, 0, 0), "Spine": (25, 0, 0), "Jaw": (35, 0, 0)},
    24: {"UpperArm.S": (10, 0, 0), "Forearm.S": (-10, 0, 0), "Spine": (5, 0, 0), "Jaw": (8, 0, 0)},
}))

kit.export(os.path.join(os.path.dirname(os.path.abspath(__file__)), "SirGrumbolt.glb"))
