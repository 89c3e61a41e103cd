# The statues' legs: two squat stone legs on a hip band (Piece1, 0.8 x 0.7 x 0.8 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

for x in (-0.2, 0.2):
    k.box((x, -0.08, 0), (0.3, 0.52, 0.42), stone, bevel=0.04)
    k.box((x, -0.32, -0.05), (0.34, 0.06, 0.56), dark, bevel=0.02)
k.box((0, 0.26, 0), (0.78, 0.18, 0.6), dark, bevel=0.03)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "StatueLegs.glb"), unit=(0.8, 0.7, 0.8), hull="cube")
