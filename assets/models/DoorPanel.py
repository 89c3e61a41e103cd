# The door's wall panel: a steel housing with a keypad and a little screen; the panel's
# status lamps (its children) sit in its middle. Faces -z. Sized for the panel's object
# (0.3 x 0.4 x 0.1 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

housing = k.mat("PanelHousing", (0.17, 0.18, 0.19), roughness=0.45, metallic=0.6)
key = k.mat("PanelKey", (0.55, 0.56, 0.58), roughness=0.35, metallic=0.8)
screen = k.mat("PanelScreen", (0.05, 0.2, 0.15), emission=(0.05, 0.4, 0.3), strength=0.8)
k.box((0, 0, 0), (0.28, 0.38, 0.08), housing, bevel=0.01)
k.box((0, 0, -0.04), (0.24, 0.34, 0.01), housing, bevel=0.004)
k.box((0, 0.155, -0.047), (0.16, 0.03, 0.005), screen)
for r in range(2):
    for c in range(3):
        k.box((-0.06 + c * 0.06, -0.13 - r * 0.035, -0.048), (0.04, 0.025, 0.01), key, bevel=0.003)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "DoorPanel.glb"), unit=(0.3, 0.4, 0.1), hull="cube")
