# The tape cassette lying on its back, label up (the chase's cassette: 0.4 x 0.1 x 0.25 m):
# the standing one's shape (Cassette.py), turned.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import Cassette  # noqa: E402
import propkit as k  # noqa: E402

Cassette.build()
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "CassetteFlat.glb"), unit=(0.4, 0.1, 0.25), hull="cube",
         turn=(90, 0, 0))
