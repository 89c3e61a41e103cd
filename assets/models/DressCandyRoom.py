# The dressing of the candy room (Map1CandyRoom; 10 x 10, 3 m ceiling): pipes along the back
# and right walls, a cable, a vent, a sign by the entrance and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-5, 5, -5, 5, 3.0, seed=8, pipes=("z0", "x1"), vents_on=("x1",), doors=((0, -5), (0, 5)),
             signs=((-2.3, 1.9, -4.97, "z"),),
             stains=((1, -1, 0.5), (-1.5, 3, 0.4), (3.5, -3.5, 0.35)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressCandyRoom.glb"))
