# The statues' torso: a stone chest with carved ribs (Piece2, 0.6 m cube).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

k.box((0, 0, 0), (0.56, 0.58, 0.48), stone, bevel=0.05)
for y in (-0.12, 0.0, 0.12):
    k.box((0, y, -0.245), (0.4, 0.035, 0.02), dark)
k.box((0, 0.25, 0), (0.6, 0.1, 0.5), dark, bevel=0.03)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "StatueTorso.glb"), unit=(0.6, 0.6, 0.6), hull="cube")
