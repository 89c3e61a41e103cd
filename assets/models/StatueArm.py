# A statue's arm: a stone arm ending in a clenched fist (Piece3 and Piece4, 0.3 x 0.6 x 0.3 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

k.cyl((0, 0.1, 0), 0.1, 0.38, stone, verts=10, radius2=0.08)
k.sphere((0, 0.25, 0), 0.12, stone, segments=10)
k.box((0, -0.19, 0), (0.2, 0.2, 0.22), dark, bevel=0.04)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "StatueArm.glb"), unit=(0.3, 0.6, 0.3), hull="cube")
