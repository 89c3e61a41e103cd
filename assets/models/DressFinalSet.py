# The dressing of the final set (Map2FinalSet; 20 x 32, 3 m ceiling): pipes along the east
# and west walls under the ceiling, cables, vents, signs by the link and the partition,
# grilles and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-10, 10, -16, 16, 3.0, seed=6, pipes=("x1", "x0"), doors=((0, -16), (0, -4), (8.5, -2.5), (-9.4, -9)),
             signs=((-2.2, 1.9, -15.97, "z"), (2.6, 1.9, -4.53, "-z")),
             grilles=((4.0, -12.0, 1.4, 1.0), (-3.0, 2.0, 1.4, 1.0)),
             stains=((2, -10, 0.7), (-4, -13, 0.5), (6, -6, 0.6), (-2, 5, 0.8), (4, 1, 0.5), (-8.5, -1, 0.6)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressFinalSet.glb"))
