# The dressing of the room before the boss's glass (Map2BossGlass: x -5 .. 5, z -7 .. 7, 3 m
# high): pipes along the west wall, cables, vents, signs by the doorways and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-5, 5, -7, 7, 3.0, seed=12, pipes=("x0",), vents_on=("x0",), doors=((0, -7), (0, 7)),
             signs=((-2.3, 1.9, -6.97, "z"), (-2.3, 1.9, 6.97, "-z")),
             stains=((-2.5, -3, 0.5), (2.5, 2, 0.6), (-3, 4, 0.4)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressBossGlass.glb"))
