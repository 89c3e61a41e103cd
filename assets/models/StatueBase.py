# The statues' plinth: a stepped stone base with a moulded lip (Piece0, 1.2 x 0.7 x 1.2 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

k.box((0, -0.22, 0), (1.2, 0.26, 1.2), dark, bevel=0.02)
k.box((0, 0.03, 0), (1.04, 0.26, 1.04), stone, bevel=0.02)
k.box((0, 0.25, 0), (1.14, 0.16, 1.14), stone, bevel=0.03)
for x in (-0.4, 0.4):
    k.box((x, 0.03, -0.525), (0.12, 0.2, 0.02), dark)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "StatueBase.glb"), unit=(1.2, 0.7, 1.2), hull="cube")
