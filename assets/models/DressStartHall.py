# The start hall's dressing (Map1StartHall, placed at the room's origin; no colliders):
# service pipes along the back and right walls under the ceiling, a riser in the corner,
# vents and a drain grille, cables slung along the left wall, warning signs by the remote
# and the exit, crates in the back corner and the store room, stains on the floor.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
pipe = k.mat("DressPipe", (0.32, 0.34, 0.33), roughness=0.5, metallic=0.8)
rusty = k.mat("DressRust", (0.36, 0.2, 0.11), roughness=0.9, metallic=0.3)
steel = k.mat("DressSteel", (0.22, 0.23, 0.24), roughness=0.45, metallic=0.8)
cable = k.mat("DressCable", (0.05, 0.05, 0.05), roughness=0.7)
board = k.mat("DressSign", (0.85, 0.7, 0.12), roughness=0.6)
black = k.mat("DressSignInk", (0.05, 0.05, 0.05), roughness=0.6)
wood = k.mat("DressWood", (0.36, 0.27, 0.17), roughness=0.85)
woodDark = k.mat("DressWoodDark", (0.16, 0.12, 0.08), roughness=0.9)
stain = k.mat("DressStain", (0.07, 0.055, 0.045), roughness=0.95)

k.pipe_run([(-7.7, 2.7, -7.75), (7.75, 2.7, -7.75), (7.75, 2.7, 7.6)], 0.09, pipe, rusty)
k.pipe_run([(-7.7, 2.45, -7.8), (7.8, 2.45, -7.8), (7.8, 2.45, 7.6)], 0.045, rusty, pipe)
k.pipe_run([(7.6, 2.7, -7.6), (7.6, 0.0, -7.6)], 0.07, pipe, rusty)
k.vent((7.97, 2.0, -3.0), (0.7, 0.45), steel, steel, facing="-x")
k.vent((7.97, 2.0, 3.5), (0.7, 0.45), steel, steel, facing="-x")
k.vent((3.0, 2.3, -7.97), (0.9, 0.4), steel, steel, facing="z")
k.grille((6.4, 0.012, -6.0), (1.0, 0.8), steel)
k.cable([(-7.9, 2.85, -7.5), (-7.9, 2.85, -2.5), (-7.9, 2.85, 2.0), (-7.9, 2.85, 7.5)], cable, sag=0.35)
k.cable([(-7.85, 2.75, -7.5), (-7.85, 2.75, -1.0), (-7.85, 2.75, 7.5)], cable, sag=0.5)
k.sign((-4.0, 1.9, -7.97), (0.6, 0.4), board, black, facing="z")
k.sign((2.4, 1.8, 7.97), (0.5, 0.5), board, black, facing="-z")
k.crate((-7.3, 0, -7.3), (1.0, 1.0, 1.0), wood, woodDark)
k.crate((-7.35, 1.0, -7.25), (0.7, 0.6, 0.7), wood, woodDark, rot=(0, 12, 0))
k.crate((-6.2, 0, -7.4), (0.8, 0.6, 0.8), wood, woodDark, rot=(0, -8, 0))
k.crate((-14.6, 0, -2.6), (0.9, 0.9, 0.9), wood, woodDark, rot=(0, 5, 0))
for at, r in (((2.0, 0.0, -5.0), 0.6), ((-6.0, 0.0, -5.5), 0.45), ((5.5, 0.0, 4.0), 0.8), ((-1.0, 0.0, 2.5), 0.35),
              ((-12.0, 0.0, -1.5), 0.5)):
    k.blob(at, r, stain, height=0.004)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressStartHall.glb"))
