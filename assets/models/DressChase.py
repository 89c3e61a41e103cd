# The arrival hall's dressing (Map2Chase, at the room's origin; the hall spans x -10 .. 10,
# z -30 .. -10, 6 m high; no colliders): ducts high on the back wall, conduits along the
# side walls over the creatures' pipes, cables across the ceiling, vents, signs, grilles
# and stains on the floor.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
pipe = k.mat("DressPipe", (0.3, 0.32, 0.31), roughness=0.5, metallic=0.8)
rusty = k.mat("DressRust", (0.36, 0.2, 0.11), roughness=0.9, metallic=0.3)
steel = k.mat("DressSteel", (0.22, 0.23, 0.24), roughness=0.45, metallic=0.8)
cable = k.mat("DressCable", (0.05, 0.05, 0.05), roughness=0.7)
board = k.mat("DressSign", (0.85, 0.7, 0.12), roughness=0.6)
black = k.mat("DressSignInk", (0.05, 0.05, 0.05), roughness=0.6)
stain = k.mat("DressStain", (0.07, 0.05, 0.04), roughness=0.95)

k.pipe_run([(-9.7, 5.4, -29.75), (9.7, 5.4, -29.75)], 0.18, pipe, rusty)
k.pipe_run([(-9.7, 4.9, -29.8), (9.7, 4.9, -29.8)], 0.08, rusty, pipe)
for x in (-9.8, 9.8):
    k.pipe_run([(x, 5.6, -29.6), (x, 5.6, -10.4)], 0.06, pipe, rusty)
    k.pipe_run([(x, 0.0, -29.6), (x, 5.6, -29.6)], 0.1, rusty)
k.cable([(-9.9, 5.9, -26.0), (9.9, 5.9, -26.0)], cable, sag=0.8, steps=12)
k.cable([(-9.9, 5.9, -18.0), (9.9, 5.9, -14.0)], cable, sag=1.0, steps=12)
k.vent((-4.0, 4.0, -29.97), (1.2, 0.7), steel, steel, facing="z")
k.vent((4.0, 4.0, -29.97), (1.2, 0.7), steel, steel, facing="z")
k.sign((0.0, 2.2, -29.97), (0.9, 0.6), board, black, facing="z")
k.sign((-2.0, 2.0, -10.03), (0.5, 0.5), board, black, facing="-z")
k.grille((-5.0, 0.012, -22.0), (1.4, 1.0), steel, bars=9)
k.grille((5.0, 0.012, -16.0), (1.4, 1.0), steel, bars=9)
for at, r in (((-3.0, 0.0, -24.0), 1.0), ((6.0, 0.0, -27.0), 0.7), ((2.0, 0.0, -14.0), 0.6), ((-7.0, 0.0, -13.0), 0.8),
              ((7.5, 0.0, -20.0), 0.5), ((-8.0, 0.0, -28.0), 0.6)):
    k.blob(at, r, stain, height=0.004)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressChase.glb"))
