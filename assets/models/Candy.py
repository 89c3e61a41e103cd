# A wrapped sweet: a glossy pink centre with its wrapper twisted at both ends. Sized for
# the candy's object (a sphere primitive scaled 0.16 x 0.1 x 0.16).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

sweet = k.mat("CandySweet", (0.92, 0.35, 0.59), roughness=0.15, emission=(0.25, 0.05, 0.12), strength=1.0)
wrap = k.mat("CandyWrap", (0.98, 0.85, 0.92), roughness=0.3, metallic=0.3)
k.sphere((0, 0, 0), 0.045, sweet, scale=(1.0, 0.9, 0.85))
for s in (-1, 1):
    k.cyl((s * 0.055, 0, 0), 0.004, 0.02, wrap, axis="x", radius2=0.015)
    k.cyl((s * 0.07, 0, 0), 0.03, 0.022, wrap, axis="x", radius2=0.006, rot=(0, 0, 0))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Candy.glb"), unit=(0.16, 0.1, 0.16), hull="sphere")
