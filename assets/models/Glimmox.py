# Glimmox: the gun creature, the greeter behind the glass and the gallery's shooter. Tall
# and thin (2.1 m), stooped, with a long narrow head, a wide lipless mouth that talks, one
# long clawed arm and the other grown into a rusted gun barrel; pale waxy skin with bruise
# blotches; three small yellow eyes in a row that catch the light.
# Clips: Idle (a sway, the head tilting as it watches), Walk, Lunge, Attack (the gun
# arm's recoil).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelkit as kit  # noqa: E402

kit.clear_scene()

J = [
    ("Hips", None, (0, 0, 0.95), (0, 0, 1.08)),
    ("Spine", "Hips", (0, 0, 1.08), (0, -0.05, 1.5)),
    ("Chest", "Spine", (0, -0.05, 1.5), (0, -0.14, 1.78)),
    ("Neck", "Chest", (0, -0.14, 1.78), (0, -0.22, 1.92)),
    ("Head", "Neck", (0, -0.22, 1.92), (0, -0.3, 2.14)),
    ("Jaw", "Head", (0, -0.24, 1.94), (0, -0.36, 1.9)),
    # The left arm is the clawed one, the right the gun.
    ("UpperArm.L", "Chest", (0.2, -0.12, 1.72), (0.3, -0.14, 1.32)),
    ("Forearm.L", "UpperArm.L", (0.3, -0.14, 1.32), (0.34, -0.28, 0.95)),
    ("Claw.L", "Forearm.L", (0.34, -0.28, 0.95), (0.35, -0.4, 0.78)),
    ("UpperArm.R", "Chest", (-0.2, -0.12, 1.72), (-0.3, -0.2, 1.35)),
    ("Gun.R", "UpperArm.R", (-0.3, -0.2, 1.35), (-0.3, -0.75, 1.3)),
]
J += kit.limbs([
    ("Thigh.S", "Hips", (0.1, 0, 0.95), (0.13, -0.06, 0.52)),
    ("Shin.S", "Thigh.S", (0.13, -0.06, 0.52), (0.12, 0.04, 0.06)),
    ("Foot.S", "Shin.S", (0.12, 0.04, 0.06), (0.13, -0.14, 0.03)),
])
R = kit.mirrored_radii({
    "Hips": (0.12, 0.13), "Spine": (0.12, 0.15), "Chest": (0.16, 0.1), "Neck": (0.05, 0.06),
    "Head": (0.1, 0.07), "Jaw": (0.07, 0.05),
    "UpperArm.L": (0.045, 0.035), "Forearm.L": (0.035, 0.03), "Claw.L": (0.03, 0.006),
    "UpperArm.R": (0.06, 0.07), "Gun.R": (0.07, 0.045),
    "Thigh.S": (0.065, 0.045), "Shin.S": (0.04, 0.035), "Foot.S": (0.035, 0.015),
})
arm, body = kit.creature("Glimmox", J, R, seed=37, displace=0.02)
skin = kit.painted_texture("GlimmoxSkin", 256, base=(0.62, 0.58, 0.5), dark=(0.3, 0.2, 0.24),
                           light=(0.78, 0.74, 0.66), seed=37, veins=0.5)
body.data.materials.append(kit.material("GlimmoxSkin", texture=skin, roughness=0.35))
rust = kit.material("GlimmoxGun", color=(0.32, 0.18, 0.1), roughness=0.6)
muzzle = kit.part("Muzzle", "cylinder", (-0.3, -0.78, 1.3), (0.035, 0.12), rust, rotation=(90, 0, 0))
kit.attach(muzzle, body, "Gun.R")
eye = kit.material("GlimmoxEye", color=(0.9, 0.8, 0.2), roughness=0.2, emission=(1.0, 0.85, 0.2), strength=3.0)
for k, x in enumerate((-0.045, 0, 0.045)):
    e = kit.eye(f"Eye.{k}", (x, -0.36, 2.08 + (0.012 if x == 0 else 0)), 0.017, eye)
    kit.attach(e, body, "Head")

kit.action(arm, "Idle", 72, {
    1: {"Spine": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (3, 0, 0)},
    36: {"Spine": (0, 3, 4), "Head": (0, 18, -6), "Jaw": (6, 0, 0)},
    72: {"Spine": (0, 0, 0), "Head": (0, 0, 0), "Jaw": (3, 0, 0)},
})
kit.action(arm, "Walk", 30, kit.mirror_keys({
    1: {"Thigh~S": (22, 0, 0), "Shin~S": (-12, 0, 0), "UpperArm.L": (-15, 0, 0), "Spine": (4, 0, 3)},
    15: {"Thigh~S": (-22, 0, 0), "Shin~S": (-30, 0, 0), "UpperArm.L": (15, 0, 0), "Spine": (4, 0, -3)},
    30: {"Thigh~S": (22, 0, 0), "Shin~S": (-12, 0, 0), "UpperArm.L": (-15, 0, 0), "Spine": (4, 0, 3)},
}))
kit.action(arm, "Lunge", 15, {
    1: {"Spine": (0, 0, 0), "UpperArm.L": (0, 0, 0), "Jaw": (3, 0, 0)},
    8: {"Spine": (28, 0, 0), "UpperArm.L": (75, 0, -10), "Jaw": (40, 0, 0)},
    15: {"Spine": (22, 0, 0), "UpperArm.L": (60, 0, -10), "Jaw": (30, 0, 0)},
})
kit.action(arm, "Attack", 12, {
    1: {"UpperArm.R": (0, 0, 0), "Gun.R": (0, 0, 0), "Spine": (0, 0, 0)},
    3: {"UpperArm.R": (-18, 0, 0), "Gun.R": (-12, 0, 0), "Spine": (-5, 0, 0)},
    12: {"UpperArm.R": (0, 0, 0), "Gun.R": (0, 0, 0), "Spine": (0, 0, 0)},
})
kit.export(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Glimmox.glb"))
