# A heavy door of the corridors: riveted steel plates, ribs across it, hazard chevrons at
# the foot and a dark seam. Sized for the 3 m doors' object (3 x 2.4 x 0.3 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

steel = k.mat("BlastSteel", (0.27, 0.29, 0.3), roughness=0.5, metallic=0.7)
rib = k.mat("BlastRib", (0.19, 0.2, 0.21), roughness=0.55, metallic=0.7)
rivet = k.mat("BlastRivet", (0.5, 0.5, 0.5), roughness=0.3, metallic=1.0)
stripe = k.mat("BlastStripe", (0.85, 0.6, 0.1), roughness=0.6)
dark = k.mat("BlastDark", (0.04, 0.04, 0.04), roughness=0.8)
rust = k.mat("BlastRust", (0.3, 0.16, 0.08), roughness=0.9)
k.box((0, 0, 0), (2.98, 2.38, 0.26), steel, bevel=0.015)
for z in (-0.14, 0.14):
    for y in (-0.6, 0.2, 0.9):
        k.box((0, y, z), (2.9, 0.14, 0.04), rib, bevel=0.01)
        for x in (-1.35, -0.7, 0, 0.7, 1.35):
            k.sphere((x, y + 0.1, z * 1.15), 0.018, rivet, segments=8)
    k.box((0, 0, z * 1.02), (0.03, 2.38, 0.01), dark)
    for i in range(10):
        k.box((-1.3 + i * 0.29, -1.0, z * 1.1), (0.13, 0.34, 0.01), stripe, rot=(0, 0, 40))
    k.box((0, -1.0, z * 1.03), (2.96, 0.36, 0.004), dark)
    k.box((0.9, 0.45, z * 1.05), (0.5, 0.3, 0.004), rust)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "BlastDoor.glb"), unit=(3.0, 2.4, 0.3), hull="cube")
