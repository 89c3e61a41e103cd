# A tape cassette standing on its edge: a dark shell with a cream label, a red stripe,
# the window with its two reels. Sized for the start hall's cassette (0.4 x 0.25 x 0.1 m).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import propkit as k  # noqa: E402


def build():
    """The cassette standing on its edge, its long side along x (CassetteFlat lays it down)."""
    k.clear()
    shell = k.mat("CassetteShell", (0.12, 0.12, 0.13), roughness=0.4)
    label = k.mat("CassetteLabel", (0.85, 0.82, 0.72), roughness=0.7)
    stripe = k.mat("CassetteStripe", (0.75, 0.2, 0.15), roughness=0.6)
    window = k.mat("CassetteWindow", (0.25, 0.2, 0.18), roughness=0.1)
    hub = k.mat("CassetteHub", (0.9, 0.9, 0.88), roughness=0.4)
    k.box((0, 0, 0), (0.38, 0.24, 0.08), shell, bevel=0.01)
    for z in (-0.041, 0.041):
        k.box((0, 0.03, z), (0.33, 0.15, 0.004), label)
        k.box((0, 0.085, z * 1.02), (0.33, 0.025, 0.004), stripe)
        k.box((0, 0.02, z * 1.05), (0.2, 0.06, 0.004), window)
        for x in (-0.075, 0.075):
            k.cyl((x, 0.02, z * 1.08), 0.022, 0.006, hub, axis="z", verts=12)
        k.box((0, -0.09, z), (0.22, 0.05, 0.004), shell, bevel=0.002)


if __name__ == "__main__":
    build()
    k.finish(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Cassette.glb"), unit=(0.4, 0.25, 0.1), hull="cube")
