# The creatures' room's dressing (Map1CreaturesRoom, at the room's origin; no colliders):
# a rusted duct and conduits along the right wall, cables over the lane, vents, a drain
# grille, signs by the entrance and the exit, dark stains where the creatures stand.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
pipe = k.mat("DressPipe", (0.3, 0.32, 0.31), roughness=0.5, metallic=0.8)
rusty = k.mat("DressRust", (0.36, 0.2, 0.11), roughness=0.9, metallic=0.3)
steel = k.mat("DressSteel", (0.22, 0.23, 0.24), roughness=0.45, metallic=0.8)
cable = k.mat("DressCable", (0.05, 0.05, 0.05), roughness=0.7)
board = k.mat("DressSign", (0.8, 0.18, 0.12), roughness=0.6)
white = k.mat("DressSignInk", (0.85, 0.85, 0.8), roughness=0.6)
stain = k.mat("DressStain", (0.09, 0.04, 0.035), roughness=0.95)

k.pipe_run([(7.75, 2.75, -6.9), (7.75, 2.75, 6.9)], 0.11, rusty, pipe)
k.pipe_run([(7.8, 2.4, -6.9), (7.8, 2.4, 6.9)], 0.05, pipe, rusty)
k.pipe_run([(7.6, 2.75, 5.5), (7.6, 0.0, 5.5)], 0.08, rusty, pipe)
k.pipe_run([(-7.8, 2.8, -6.9), (-7.8, 2.8, 6.9)], 0.04, pipe)
k.vent((7.97, 1.8, -2.0), (0.8, 0.5), steel, steel, facing="-x")
k.vent((-7.97, 2.2, 3.0), (0.6, 0.4), steel, steel, facing="x")
k.grille((3.5, 0.012, 0.0), (1.2, 1.0), steel, bars=9)
k.cable([(-7.9, 2.9, -6.9), (-3.0, 2.9, -2.0), (2.0, 2.9, 3.0), (7.9, 2.9, 6.9)], cable, sag=0.45)
k.cable([(-7.9, 2.85, 6.9), (0.0, 2.9, 0.5), (7.9, 2.85, -6.9)], cable, sag=0.6)
k.sign((-3.2, 1.8, -6.97), (0.55, 0.4), board, white, facing="z")
k.sign((3.2, 1.8, 6.97), (0.55, 0.4), board, white, facing="-z")
for at, r in (((4.0, 0.0, -3.0), 0.9), ((1.5, 0.0, 2.5), 0.6), ((5.5, 0.0, 3.5), 0.5), ((-2.0, 0.0, -4.5), 0.4),
              ((6.2, 0.0, -5.5), 0.7), ((0.5, 0.0, -1.0), 0.35)):
    k.blob(at, r, stain, height=0.004)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressCreaturesRoom.glb"))
