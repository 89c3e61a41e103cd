# The candy machine: a red cabinet on feet, its front (toward -x) with a lit window of
# sweets, a coin plate and crank, a delivery tray and a glowing sign on top. Sized for
# the machine's object (1.4 x 2.2 x 1 m); the window's glass, the slot and the shown
# sweet stay the object's own children.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

body = k.mat("MachineBody", (0.54, 0.16, 0.28), roughness=0.35, metallic=0.2)
trim = k.mat("MachineTrim", (0.75, 0.75, 0.78), roughness=0.2, metallic=1.0)
dark = k.mat("MachineDark", (0.06, 0.04, 0.05), roughness=0.6)
glow = k.mat("MachineSign", (1.0, 0.6, 0.8), emission=(1.0, 0.45, 0.7), strength=2.0)
sweets = [k.mat("MachineSweet%d" % i, c, roughness=0.2, emission=tuple(x * 0.3 for x in c), strength=1.0)
          for i, c in enumerate(((0.92, 0.35, 0.59), (0.95, 0.8, 0.2), (0.3, 0.75, 0.95)))]
k.box((0.02, -0.05, 0), (1.3, 2.0, 0.94), body, bevel=0.04)
k.box((0.02, 0.98, 0), (1.36, 0.1, 1.0), trim, bevel=0.02)
k.box((0.02, -1.06, 0), (1.34, 0.08, 0.98), dark, bevel=0.02)
k.box((0.1, 1.1, 0), (0.5, 0.16, 0.9), glow, bevel=0.03)
# The window: a dark recess behind the glass child, heaped with sweets.
k.box((-0.62, 0.33, 0), (0.1, 0.8, 0.9), trim, bevel=0.02)
k.box((-0.66, 0.33, 0), (0.06, 0.7, 0.8), dark)
import random
r = random.Random(3)
for i in range(26):
    y = 0.05 + r.random() * 0.45
    z = -0.32 + r.random() * 0.64
    k.sphere((-0.69, y, z), 0.045 + r.random() * 0.02, sweets[i % 3], segments=10)
k.box((-0.66, -0.22, 0.3), (0.04, 0.22, 0.16), trim, bevel=0.01)
k.cyl((-0.7, -0.22, -0.25), 0.09, 0.05, trim, axis="x", verts=20)
k.box((-0.74, -0.22, -0.25), (0.03, 0.03, 0.16), dark, bevel=0.01)
k.box((-0.64, -0.72, 0), (0.14, 0.22, 0.5), dark, bevel=0.02)
k.box((-0.71, -0.82, 0), (0.06, 0.04, 0.5), trim)
for x in (-0.55, 0.55):
    for z in (-0.4, 0.4):
        k.cyl((x, -1.09, z), 0.05, 0.04, dark)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "CandyMachine.glb"), unit=(1.4, 2.2, 1.0), hull="cube")
