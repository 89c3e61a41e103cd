# A slide's chute: a rusted steel bed between two rails, ribbed across (the slides'
# plates, about 2.2 x 0.1 x 4.8 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
stone = k.mat("StatueStone", (0.43, 0.41, 0.38), roughness=0.92)
dark = k.mat("StatueStoneDark", (0.3, 0.29, 0.27), roughness=0.95)

bed = k.mat("ChuteBed", (0.42, 0.36, 0.26), roughness=0.55, metallic=0.6)
rail = k.mat("ChuteRail", (0.25, 0.26, 0.27), roughness=0.4, metallic=0.9)
k.box((0, -0.02, 0), (2.1, 0.04, 4.8), bed)
for x in (-1.06, 1.06):
    k.box((x, 0.0, 0), (0.08, 0.1, 4.8), rail, bevel=0.01)
for i in range(6):
    k.box((0, -0.045, -2.1 + i * 0.84), (2.1, 0.01, 0.06), rail)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Chute.glb"), unit=(2.2, 0.1, 4.8), hull="cube")
