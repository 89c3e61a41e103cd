# The infant: the small hopping thing of the infants' room, 0.6 m tall. A swollen head on
# a soft pear of a body, stubby arms held up, short bowed legs; pink-grey skin blotched
# like a bruise; two wide black-rimmed eyes that catch the light and a small round mouth.
# Clips: Idle (a wobble), Walk (a hop), Lunge, Attack.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import modelkit as kit  # noqa: E402

kit.clear_scene()

J = [
    ("Hips", None, (0, 0, 0.14), (0, 0, 0.22)),
    ("Spine", "Hips", (0, 0, 0.22), (0, -0.02, 0.36)),
    ("Head", "Spine", (0, -0.02, 0.36), (0, -0.06, 0.56)),
]
J += kit.limbs([
    ("Arm.S", "Spine", (0.09, -0.03, 0.33), (0.16, -0.08, 0.4)),
    ("Hand.S", "Arm.S", (0.16, -0.08, 0.4), (0.19, -0.12, 0.45)),
    ("Thigh.S", "Hips", (0.06, 0, 0.14), (0.09, -0.04, 0.07)),
    ("Foot.S", "Thigh.S", (0.09, -0.04, 0.07), (0.09, -0.09, 0.015)),
])
R = kit.mirrored_radii({
    "Hips": (0.11, 0.12), "Spine": (0.12, 0.09), "Head": (0.15, 0.12),
    "Arm.S": (0.03, 0.025), "Hand.S": (0.025, 0.018), "Thigh.S": (0.04, 0.03), "Foot.S": (0.03, 0.02),
})
arm, body = kit.creature("Infant", J, R, seed=41, displace=0.012)
skin = kit.painted_texture("InfantSkin", 256, base=(0.58, 0.5, 0.48), dark=(0.3, 0.2, 0.27),
                           light=(0.74, 0.66, 0.62), seed=41, veins=0.85)
body.data.materials.append(kit.material("InfantSkin", texture=skin, roughness=0.45))
# A mouth that hangs open, black, with two milk teeth; eyes too big and all black, each
# with one point of light in it that catches the lamp.
mouth = kit.material("InfantMouth", color=(0.05, 0.01, 0.02), roughness=0.6)
m = kit.part("Mouth", "sphere", (0, -0.16, 0.395), (0.036,), mouth)
kit.attach(m, body, "Head")
tooth = kit.material("InfantTooth", color=(0.8, 0.76, 0.66), roughness=0.4)
for k, x in enumerate((-0.012, 0.014)):
    t = kit.part(f"Tooth{k}", "cone", (x, -0.19, 0.422), (0.007, 0.022), tooth, rotation=(180, 0, 0))
    kit.attach(t, body, "Head")
eye = kit.material("InfantEye", color=(0.01, 0.01, 0.012), roughness=0.05)
glint = kit.material("InfantGlint", color=(1, 1, 1), roughness=0.1, emission=(0.9, 0.95, 1.0), strength=3.0)
for side, x in (("L", 1), ("R", -1)):
    e = kit.eye("Eye." + side, (0.062 * x, -0.148, 0.5), 0.036, eye)
    kit.attach(e, body, "Head")
    g = kit.eye("Glint." + side, (0.068 * x, -0.182, 0.51), 0.008, glint)
    kit.attach(g, body, "Head")

kit.action(arm, "Idle", 48, {
    1: {"Spine": (0, 0, 0), "Head": (0, 0, 0), "Head": (0, 0, 0)},
    24: {"Spine": (0, 6, 0), "Head": (-6, -8, 0), "Spine": (0, 6, 0)},
    48: {"Spine": (0, 0, 0), "Head": (0, 0, 0), "Head": (0, 0, 0)},
})
kit.action(arm, "Walk", 20, kit.mirror_keys({
    1: {"Thigh.S": (0, 0, 0), "Spine": (0, 0, 0), "Arm.S": (0, 0, 0)},
    6: {"Thigh.S": (40, 0, 0), "Spine": (15, 0, 0), "Arm.S": (-30, 0, 0)},
    12: {"Thigh.S": (-20, 0, 0), "Spine": (-8, 0, 0), "Arm.S": (20, 0, 0)},
    20: {"Thigh.S": (0, 0, 0), "Spine": (0, 0, 0), "Arm.S": (0, 0, 0)},
}))
kit.action(arm, "Lunge", 12, kit.mirror_keys({
    1: {"Spine": (0, 0, 0), "Arm.S": (0, 0, 0), "Head": (0, 0, 0)},
    7: {"Spine": (30, 0, 0), "Arm.S": (-60, 0, 0), "Head": (-10, 0, 0)},
    12: {"Spine": (20, 0, 0), "Arm.S": (-45, 0, 0), "Head": (-8, 0, 0)},
}))
kit.action(arm, "Attack", 12, kit.mirror_keys({
    1: {"Arm.S": (-40, 0, 0), "Head": (0, 0, 0), "Spine": (0, 0, 0)},
    5: {"Arm.S": (40, 0, 0), "Head": (20, 0, 0), "Spine": (10, 0, 0)},
    12: {"Arm.S": (0, 0, 0), "Head": (0, 0, 0), "Spine": (0, 0, 0)},
}))
kit.export(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Infant.glb"))
