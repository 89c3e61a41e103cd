# The final set's wheel: a steel rim with a grip, three spokes and a red-lit hub, built
# in the ring's own frame (the rim lies in its xz plane) for its object (a cylinder
# primitive scaled 1.2 x 0.06 x 1.2).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

import math
rim = k.mat("WheelRim", (0.45, 0.47, 0.5), roughness=0.3, metallic=0.9)
grip = k.mat("WheelGrip", (0.12, 0.1, 0.09), roughness=0.85)
hub = k.mat("WheelHub", (0.55, 0.12, 0.1), roughness=0.3, emission=(0.35, 0.04, 0.02), strength=1.0)
k.torus((0, 0, 0), 0.54, 0.045, rim, segments=40)
# Grips wrapped on the rim at the hands' places.
for a in (150, 30):
    r = math.radians(a)
    k.cyl((math.cos(r) * 0.54, 0, math.sin(r) * 0.54), 0.052, 0.22, grip, axis="x", rot=(0, -a + 90, 0))
for a in (90, 210, 330):
    r = math.radians(a)
    x, z = math.cos(r) * 0.28, math.sin(r) * 0.28
    k.box((x, -0.02, z), (0.5, 0.035, 0.06), rim, rot=(0, -a, 0), bevel=0.01)
k.cyl((0, -0.03, 0), 0.1, 0.09, rim, verts=20)
k.cyl((0, -0.08, 0), 0.07, 0.02, hub, verts=20)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Wheel.glb"), unit=(1.2, 0.06, 1.2), hull="cylinder")
