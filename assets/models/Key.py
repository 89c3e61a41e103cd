# The door key: a brass key lying flat, its bow a ring, a notched bit at the end.
# Sized for the key's object (0.3 x 0.06 x 0.12 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

brass = k.mat("KeyBrass", (0.88, 0.7, 0.3), roughness=0.25, metallic=1.0)
tag = k.mat("KeyTag", (0.6, 0.12, 0.1), roughness=0.7)
k.torus((-0.095, 0, 0), 0.035, 0.011, brass)
k.box((0.03, 0, 0), (0.17, 0.016, 0.018), brass, bevel=0.004)
for x, d in ((0.08, 0.028), (0.1, 0.02), (0.122, 0.032)):
    k.box((x, 0, 0.018), (0.014, 0.014, d), brass)
k.box((0.115, 0, -0.002), (0.03, 0.018, 0.022), brass, bevel=0.003)
k.cyl((-0.04, 0, 0), 0.012, 0.03, brass, axis="x")
k.box((-0.145, -0.004, -0.03), (0.04, 0.006, 0.05), tag, rot=(0, 25, 0), bevel=0.004)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Key.glb"), unit=(0.3, 0.06, 0.12), hull="cube")
