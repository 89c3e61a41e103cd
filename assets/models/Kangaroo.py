# The kangaroo: the final set's chaser. A gaunt thing on huge folded hind legs, 1.9 m
# tall when it rears, a long whip of a tail, small clawed forearms held to its chest and a
# long jaw full of teeth under a flat skull; matted grey-brown hide; two green eyes that
# catch the light. Clips: Idle (panting), Walk (a hop), Lunge, Attack (a rearing slash).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelkit as kit  # noqa: E402

kit.clear_scene()

J = [
    ("Hips", None, (0, 0.1, 0.7), (0, 0, 0.85)),
    ("Spine", "Hips", (0, 0, 0.85), (0, -0.18, 1.25)),
    ("Chest", "Spine", (0, -0.18, 1.25), (0, -0.28, 1.5)),
    ("Neck", "Chest", (0, -0.28, 1.5), (0, -0.38, 1.68)),
    ("Head", "Neck", (0, -0.38, 1.68), (0, -0.7, 1.66)),
    ("Jaw", "Head", (0, -0.42, 1.6), (0, -0.72, 1.56)),
    ("Tail1", "Hips", (0, 0.12, 0.7), (0, 0.55, 0.4)),
    ("Tail2", "Tail1", (0, 0.55, 0.4), (0, 1.1, 0.12)),
]
J += kit.limbs([
    ("Arm.S", "Chest", (0.12, -0.28, 1.38), (0.16, -0.42, 1.16)),
    ("Claw.S", "Arm.S", (0.16, -0.42, 1.16), (0.16, -0.52, 1.08)),
    ("Thigh.S", "Hips", (0.15, 0.05, 0.72), (0.2, -0.3, 0.45)),
    ("Shin.S", "Thigh.S", (0.2, -0.3, 0.45), (0.18, 0.15, 0.1)),
    ("Foot.S", "Shin.S", (0.18, 0.15, 0.1), (0.18, -0.3, 0.03)),
])
R = kit.mirrored_radii({
    "Hips": (0.16, 0.17), "Spine": (0.15, 0.14), "Chest": (0.13, 0.09), "Neck": (0.07, 0.07),
    "Head": (0.1, 0.05), "Jaw": (0.06, 0.03), "Tail1": (0.09, 0.05), "Tail2": (0.05, 0.01),
    "Arm.S": (0.035, 0.025), "Claw.S": (0.025, 0.005),
    "Thigh.S": (0.1, 0.07), "Shin.S": (0.06, 0.04), "Foot.S": (0.04, 0.015),
})
arm, body = kit.creature("Kangaroo", J, R, seed=53, displace=0.025)
hide = kit.painted_texture("KangarooHide", 256, base=(0.36, 0.3, 0.24), dark=(0.14, 0.11, 0.09),
                           light=(0.5, 0.44, 0.36), seed=53, veins=0.3)
body.data.materials.append(kit.material("KangarooHide", texture=hide, roughness=0.85))
bone = kit.material("KangarooTeeth", color=(0.75, 0.7, 0.6), roughness=0.4)
for k in range(5):
    for side, x in (("L", 1), ("R", -1)):
        t = kit.part(f"Tooth.{side}{k}", "cone", (0.035 * x, -0.5 - 0.045 * k, 1.57), (0.012, 0.05), bone, rotation=(180, 0, 0))
        kit.attach(t, body, "Jaw")
eye = kit.material("KangarooEye", color=(0.2, 0.7, 0.3), roughness=0.2, emission=(0.3, 1.0, 0.4), strength=3.0)
for side, x in (("L", 1), ("R", -1)):
    e = kit.eye("Eye." + side, (0.075 * x, -0.5, 1.72), 0.022, eye)
    kit.attach(e, body, "Head")

kit.action(arm, "Idle", 40, {
    1: {"Chest": (0, 0, 0), "Jaw": (8, 0, 0), "Tail1": (0, 0, 0)},
    20: {"Chest": (-6, 0, 0), "Jaw": (20, 0, 0), "Tail1": (0, 0, 12)},
    40: {"Chest": (0, 0, 0), "Jaw": (8, 0, 0), "Tail1": (0, 0, 0)},
})
kit.action(arm, "Walk", 18, kit.mirror_keys({
    1: {"Thigh.S": (0, 0, 0), "Shin.S": (0, 0, 0), "Spine": (0, 0, 0), "Tail1": (0, 0, 0)},
    6: {"Thigh.S": (45, 0, 0), "Shin.S": (-40, 0, 0), "Spine": (20, 0, 0), "Tail1": (-20, 0, 0)},
    12: {"Thigh.S": (-30, 0, 0), "Shin.S": (20, 0, 0), "Spine": (-5, 0, 0), "Tail1": (15, 0, 0)},
    18: {"Thigh.S": (0, 0, 0), "Shin.S": (0, 0, 0), "Spine": (0, 0, 0), "Tail1": (0, 0, 0)},
}))
kit.action(arm, "Lunge", 14, kit.mirror_keys({
    1: {"Thigh.S": (0, 0, 0), "Spine": (0, 0, 0), "Jaw": (8, 0, 0), "Arm.S": (0, 0, 0)},
    8: {"Thigh.S": (55, 0, 0), "Spine": (30, 0, 0), "Jaw": (45, 0, 0), "Arm.S": (-50, 0, 0)},
    14: {"Thigh.S": (-20, 0, 0), "Spine": (25, 0, 0), "Jaw": (40, 0, 0), "Arm.S": (-40, 0, 0)},
}))
kit.action(arm, "Attack", 16, kit.mirror_keys({
    1: {"Spine": (-25, 0, 0), "Arm.S": (-90, 0, 0), "Jaw": (30, 0, 0)},
    7: {"Spine": (20, 0, 0), "Arm.S": (60, 0, 0), "Jaw": (50, 0, 0)},
    16: {"Spine": (0, 0, 0), "Arm.S": (0, 0, 0), "Jaw": (10, 0, 0)},
}))
kit.export(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Kangaroo.glb"))
