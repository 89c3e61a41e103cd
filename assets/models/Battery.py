# A battery for the remote: a black cell with a copper cap and a steel terminal, sized
# for the battery's object (a 0.12 m cylinder primitive: 0.12 across, 0.24 tall).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

body = k.mat("BatteryBody", (0.07, 0.07, 0.08), roughness=0.35)
cap = k.mat("BatteryCap", (0.8, 0.45, 0.18), roughness=0.3, metallic=0.9)
label = k.mat("BatteryLabel", (0.85, 0.65, 0.15), roughness=0.5)
steel = k.mat("BatterySteel", (0.7, 0.7, 0.72), roughness=0.25, metallic=1.0)
k.cyl((0, -0.03, 0), 0.057, 0.17, body, verts=20)
k.cyl((0, -0.02, 0), 0.0575, 0.05, label, verts=20)
k.cyl((0, 0.075, 0), 0.057, 0.04, cap, verts=20)
k.cyl((0, 0.103, 0), 0.02, 0.016, steel, verts=12)
k.cyl((0, -0.116, 0), 0.05, 0.006, steel, verts=20)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Battery.glb"), unit=(0.12, 0.12, 0.12), hull="cylinder")
