# The scrimlet as drawn far from the camera (a model renderer's far model): Scrimlet.py with
# one level of subdivision instead of two, so a quarter of the body's faces over the same
# skeleton, clips and parts.
import os
import runpy

runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "Scrimlet.py"),
               init_globals={"SUBDIVISIONS": 1, "OUT": "ScrimletLow.glb"}, run_name="__main__")
