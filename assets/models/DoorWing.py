# A wing of the sliding door: a steel leaf with a raised frame, ribs, a dark window and a
# hazard band at its foot. Sized for the wing's object (1.5 x 2.4 x 0.2 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

steel = k.mat("WingSteel", (0.29, 0.31, 0.35), roughness=0.45, metallic=0.7)
frame = k.mat("WingFrame", (0.2, 0.21, 0.23), roughness=0.5, metallic=0.7)
glass = k.mat("WingGlass", (0.05, 0.07, 0.08), roughness=0.1)
stripe = k.mat("WingStripe", (0.85, 0.6, 0.1), roughness=0.6)
dark = k.mat("WingDark", (0.05, 0.05, 0.05), roughness=0.7)
k.box((0, 0, 0), (1.48, 2.38, 0.16), steel, bevel=0.01)
for z in (-0.09, 0.09):
    k.box((0, 1.12, z), (1.48, 0.12, 0.03), frame)
    k.box((0, -0.96, z), (1.48, 0.44, 0.03), frame)
    for x in (-0.68, 0.68):
        k.box((x, 0.08, z), (0.12, 2.0, 0.03), frame)
    for y in (-0.35, 0.1, 0.55):
        k.box((0, y, z), (1.24, 0.05, 0.02), frame)
    k.box((0, 0.82, z), (0.5, 0.32, 0.02), glass)
    for i in range(6):
        k.box((-0.55 + i * 0.22, -1.02, z * 1.2), (0.1, 0.3, 0.01), stripe, rot=(0, 0, 35))
    k.box((0, -1.02, z * 1.1), (1.46, 0.3, 0.004), dark)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DoorWing.glb"), unit=(1.5, 2.4, 0.2), hull="cube")
