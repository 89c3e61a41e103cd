# The dressing of the boss room (Map2BossRoom; 30 x 30, 26 m high): pipes high on the
# side walls, conduits over the galleries, cables in the dark under the roof, vents, signs by
# both doorways, grilles and stains on the floor.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-15, 15, -15, 15, 26, seed=5, pipes=("x0", "x1"), pipe_y=12.0, vent_y=6.0, doors=((0, -15), (0, 15)),
             signs=((-2.6, 2.2, -14.97, "z"), (2.6, 2.2, 14.97, "-z")),
             grilles=((-6.0, -4.0, 1.6, 1.2), (6.0, 5.0, 1.6, 1.2)),
             stains=((-4, -6, 1.2), (5, -3, 0.9), (-8, 4, 1.0), (3, 7, 0.8), (9, -9, 0.7), (-10, -10, 0.9)))
k.pipe_run([(-14.75, 8.0, -14.75), (14.75, 8.0, -14.75)], 0.12, k.mat("DressPipe", (0.3, 0.32, 0.31)))
k.pipe_run([(-14.75, 8.0, 14.75), (14.75, 8.0, 14.75)], 0.12, k.mat("DressPipe", (0.3, 0.32, 0.31)))
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressBossRoom.glb"))
