# The dressing of the shooting gallery (Map2Gallery; 16 x 20, 3 m ceiling): pipes along the
# east wall, cables, vents, a sign by each doorway, stains on the open floor.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-8, 8, -10, 10, 3.0, seed=4, pipes=("x1",), vents_on=("x1",), doors=((0, -10), (0, 10)),
             signs=((2.4, 2.0, -9.97, "z"), (-2.4, 2.0, 9.97, "-z")),
             grilles=((5.0, -4.0, 1.2, 1.0),),
             stains=((3, -6, 0.6), (1, 3, 0.8), (5.5, 6, 0.5), (-2.5, -2, 0.5)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressGallery.glb"))
