# The drone's remote control: a dark two-stick pad with grips, a little screen and three
# buttons; its antenna and power lamp stay the remote object's own children. Sized for
# the start hall's remote (0.16 x 0.07 x 0.26 m); the one in the hand is a little smaller.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

shell = k.mat("RemoteShell", (0.19, 0.21, 0.25), roughness=0.45)
grip = k.mat("RemoteGrip", (0.09, 0.09, 0.1), roughness=0.8)
metal = k.mat("RemoteMetal", (0.6, 0.62, 0.65), roughness=0.3, metallic=0.9)
screen = k.mat("RemoteScreen", (0.05, 0.12, 0.1), roughness=0.15, emission=(0.05, 0.35, 0.25), strength=0.8)
k.box((0, -0.008, 0), (0.15, 0.045, 0.245), shell, bevel=0.014)
for x in (-0.058, 0.058):
    k.box((x, -0.012, 0.06), (0.04, 0.05, 0.11), grip, bevel=0.014)
for x in (-0.04, 0.04):
    k.cyl((x, 0.016, -0.035), 0.022, 0.008, grip)
    k.cyl((x, 0.028, -0.035), 0.005, 0.022, metal)
    k.cyl((x, 0.041, -0.035), 0.011, 0.008, grip)
k.box((0, 0.015, 0.055), (0.07, 0.004, 0.05), screen)
for i, x in enumerate((-0.02, 0, 0.02)):
    k.cyl((x, 0.016, 0.0), 0.006, 0.006, metal)
k.cyl((0.048, 0.018, 0.091), 0.013, 0.012, grip)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Remote.glb"), unit=(0.16, 0.07, 0.26), hull="cube")
