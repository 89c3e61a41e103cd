# The drone's body: a grey pod with a canopy, two arms out to the motors, rotor guards,
# a camera eye in front (+z) and landing skids. The rotors are a model of their own
# (DroneRotor) on the propeller objects, which spin. Sized for the body's object, whose
# world scale is 0.4 x 0.12 x 0.4 m.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402

k.clear()

shell = k.mat("DroneShell", (0.34, 0.37, 0.4), roughness=0.35, metallic=0.3)
dark = k.mat("DroneDark", (0.08, 0.09, 0.1), roughness=0.5)
metal = k.mat("DroneMetal", (0.6, 0.62, 0.66), roughness=0.25, metallic=1.0)
eye = k.mat("DroneEye", (1.0, 0.15, 0.08), roughness=0.1, emission=(1.0, 0.12, 0.06), strength=3.0)
strip = k.mat("DroneStrip", (0.3, 0.9, 1.0), emission=(0.2, 0.7, 1.0), strength=1.5)
k.box((0, 0, 0), (0.18, 0.07, 0.26), shell, bevel=0.025)
k.sphere((0, 0.035, -0.01), 0.075, dark, scale=(1.0, 0.45, 1.4))
for s in (-1, 1):
    k.box((s * 0.16, 0.015, 0), (0.16, 0.025, 0.04), shell, bevel=0.008)
    k.cyl((s * 0.24, 0.04, 0), 0.03, 0.05, dark)
    k.cyl((s * 0.24, 0.07, 0), 0.012, 0.02, metal)
    k.torus((s * 0.24, 0.07, 0), 0.165, 0.008, shell, segments=28)
    for a in (0, 90, 180, 270):
        import math
        dx, dz = math.cos(math.radians(a)) * 0.09, math.sin(math.radians(a)) * 0.09
        if s * dx > 0.05 or a in (90, 270):
            k.box((s * 0.24 + dx, 0.06, dz), (abs(dx) * 1.6 + 0.008, 0.008, abs(dz) * 1.6 + 0.008), shell)
    k.box((s * 0.07, -0.07, 0), (0.012, 0.05, 0.012), metal)
    k.cyl((s * 0.07, -0.095, 0), 0.01, 0.24, metal, axis="z")
    k.box((s * 0.092, 0.0, 0), (0.004, 0.01, 0.2), strip)
k.sphere((0, -0.01, 0.13), 0.035, dark)
k.sphere((0, -0.01, 0.158), 0.014, eye)
k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Drone.glb"), unit=(0.4, 0.12, 0.4))
