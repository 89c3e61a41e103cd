# The dressing of the dark room (Map1DarkRoom; 16 x 20, 3 m ceiling): pipes on both side
# walls, cables, vents, signs by the doorways, stains on the solid floor away from the pits.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-8, 8, -10, 10, 3.0, seed=2, pipes=("x0", "x1"), doors=((0, -10), (0, 10)),
             signs=((2.4, 1.9, -9.97, "z"), (-2.4, 1.9, 9.97, "-z")),
             stains=((3, -7, 0.6), (-4, -6, 0.5), (1, 3, 0.5), (-5, 4, 0.6), (5, 9.2, 0.4)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressDarkRoom.glb"))
