# The dressing of the end elevator room (Map1End: 6 x 6, 3 m high): pipes along the back wall,
# a riser, vents, a warning sign and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-3, 3, -3, 3, 3.0, seed=10, pipes=("z1",), vents_on=("x0", "x1"), cables=False,
             signs=((2.0, 1.9, 2.97, "-z"),),
             stains=((-2, -2, 0.4), (2.2, -1.5, 0.3)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressEnd.glb"))
