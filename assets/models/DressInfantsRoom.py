# The dressing of the infants' room (Map1InfantsRoom; 20 x 20, 3 m ceiling): pipes along both
# side walls, cables, vents, signs by the doorways, grilles and stains clear of the tracks.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-10, 10, -9, 9, 3.0, seed=3, pipes=("x0", "x1"), doors=((0, -9), (0, 9)),
             signs=((2.4, 1.9, -8.97, "z"), (-2.4, 1.9, 8.97, "-z")),
             grilles=((0.0, -6.0, 1.2, 1.0),),
             crates=((9.2, -8.2, 0.9, 10), (9.3, 8.2, 0.7, -6)),
             stains=((0.5, -2, 0.7), (-0.8, 4, 0.5), (7.5, -3, 0.6), (-7.5, 2, 0.6), (8, 5, 0.4)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressInfantsRoom.glb"))
