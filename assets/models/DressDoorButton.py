# The dressing of the door-button room (Map2DoorButton: 10 x 10, 4 m high): pipes along both
# side walls, cables, vents, signs by the doorways and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-5, 5, -5, 5, 4.0, seed=11, pipes=("x0", "x1"), doors=((0, -5), (0, 5)),
             signs=((-2.3, 2.0, -4.97, "z"), (2.3, 2.0, 4.97, "-z")),
             grilles=((-3.0, 2.5, 1.2, 1.0),),
             stains=((2.5, -2.5, 0.6), (-2.5, -1, 0.4), (3, 3, 0.5)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressDoorButton.glb"))
