# The dressing of the drone corridor (Map1DroneCorridor; 3 x 20, 3 m ceiling): a pipe pair
# under the ceiling along the right wall, a cable along the left, vents and stains.
# Placed at the room's origin; no colliders.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()
k.dress_room(-1.5, 1.5, -10, 10, 3.0, seed=1, pipes=("x1",), vents_on=("x0",), cables=False,
             stains=((0.3, -6, 0.35), (-0.4, 2, 0.3), (0.5, 7, 0.4)))
k.cable([(-1.45, 2.85, -9.8), (-1.45, 2.85, -3), (-1.45, 2.85, 3), (-1.45, 2.85, 9.8)], k.mat("DressCable", (0.05, 0.05, 0.05)), sag=0.3)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DressDroneCorridor.glb"))
