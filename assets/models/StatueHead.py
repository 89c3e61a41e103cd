# A statue's head: the boss's likeness in red-painted stone, horns, hollow eyes and a
# row of teeth (Piece5, 0.35 m cube).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

paint = k.mat("StatuePaint", (0.6, 0.23, 0.16), roughness=0.85)
hollow = k.mat("StatueHollow", (0.04, 0.03, 0.03), roughness=1.0)
bone = k.mat("StatueBone", (0.78, 0.74, 0.64), roughness=0.8)
k.box((0, -0.02, 0), (0.26, 0.24, 0.26), paint, bevel=0.04)
for x in (-0.06, 0.06):
    k.box((x, 0.03, -0.131), (0.05, 0.035, 0.01), hollow)
k.box((0, -0.08, -0.131), (0.14, 0.03, 0.01), bone)
for x in (-1, 1):
    k.cyl((x * 0.12, 0.12, 0), 0.035, 0.12, bone, rot=(0, 0, -x * 35), verts=8, radius2=0.004)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "StatueHead.glb"), unit=(0.35, 0.35, 0.35), hull="cube")
