# A rotor of the drone: two pitched blades on a hub. It sits on a propeller object that
# spins; sized for the blade's object (world scale 0.3 x 0.02 x 0.04 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

blade = k.mat("RotorBlade", (0.6, 0.63, 0.68), roughness=0.3, metallic=0.5)
tip = k.mat("RotorTip", (0.9, 0.35, 0.1), roughness=0.4)
hub = k.mat("RotorHub", (0.1, 0.1, 0.11), roughness=0.5)
for s in (-1, 1):
    k.box((s * 0.07, 0, 0), (0.12, 0.005, 0.03), blade, rot=(s * 12, 0, 0), bevel=0.002)
    k.box((s * 0.138, 0, 0), (0.016, 0.006, 0.03), tip, rot=(s * 12, 0, 0))
k.cyl((0, 0, 0), 0.016, 0.018, hub)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DroneRotor.glb"), unit=(0.3, 0.02, 0.04))
