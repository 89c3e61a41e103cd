# The dressing of the greeting room (Map1Greeting's shell on floor 6: x -6 .. 6, z 3 .. 12,
# 3 m high; the glass at x 4): pipes along the west wall, cables, vents, a sign by the exit
# and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-6, 4, 3, 12, 9.0, floor=6.0, seed=9, pipes=("x0",), vents_on=("x0",), doors=((0, 12), (0, 3)),
             signs=((-2.3, 7.9, 11.97, "-z"),),
             stains=((-3, 5, 0.5), (1, 9, 0.6), (-4.5, 10, 0.4)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressGreeting.glb"))
