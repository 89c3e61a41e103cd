# A leaf of the swinging door: a worn wooden leaf with two raised panels, a push plate,
# a kick plate and a bar handle. Sized for the leaf's object (1.48 x 2.38 x 0.1 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

wood = k.mat("LeafWood", (0.35, 0.26, 0.18), roughness=0.75)
panel = k.mat("LeafPanel", (0.29, 0.21, 0.14), roughness=0.8)
metal = k.mat("LeafMetal", (0.55, 0.55, 0.55), roughness=0.35, metallic=1.0)
k.box((0, 0, 0), (1.46, 2.36, 0.08), wood, bevel=0.01)
for z in (-0.045, 0.045):
    k.box((0, 0.55, z), (1.1, 0.9, 0.02), panel, bevel=0.008)
    k.box((0, -0.5, z), (1.1, 0.9, 0.02), panel, bevel=0.008)
    k.box((0, -1.05, z * 1.05), (1.3, 0.2, 0.01), metal)
    k.box((0, 0.05, z * 1.2), (0.9, 0.05, 0.04), metal, bevel=0.01)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DoorLeaf.glb"), unit=(1.48, 2.38, 0.1), hull="cube")
