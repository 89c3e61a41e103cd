# A look at a model from its source side: renders OUT_0.png (front) and OUT_90.png (side)
# of a .glb under one neutral sun, in its rest pose, with Blender's path tracer.
#   blender -b -P tools/models/turntable.py -- assets/models/Scrimlet.glb /tmp/scrimlet
import numpy

numpy.bool = bool  # Debian's Blender 3.4 importer still names numpy's removed alias
import bpy, sys, math
argv = sys.argv[sys.argv.index("--") + 1:]
src, out = argv[0], argv[1]
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=src)
scene = bpy.context.scene
scene.render.engine = "CYCLES"
scene.cycles.samples = 24
scene.cycles.use_denoising = False
bpy.context.view_layer.cycles.use_denoising = False if hasattr(bpy.context.view_layer, "cycles") else None
scene.render.resolution_x, scene.render.resolution_y = 480, 480
world = bpy.data.worlds.new("W"); scene.world = world; world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.05, 0.05, 0.06, 1)
bpy.ops.object.light_add(type="SUN", location=(1.5, -2.5, 2.5)); l = bpy.context.object; l.data.energy = 3
l.rotation_euler = (math.radians(50), 0, math.radians(30))
import mathutils
bpy.context.view_layer.update()
for o in scene.objects:
    if o.animation_data: o.animation_data.action = None
scene.frame_set(0)
for o in scene.objects:
    if o.type == "ARMATURE": o.data.pose_position = "REST"
bpy.context.view_layer.update()
pts = [o.matrix_world @ mathutils.Vector(c) for o in scene.objects if o.type == "MESH" for c in o.bound_box]
lo = mathutils.Vector((min(p.x for p in pts), min(p.y for p in pts), min(p.z for p in pts)))
hi = mathutils.Vector((max(p.x for p in pts), max(p.y for p in pts), max(p.z for p in pts)))
mid = (lo + hi) / 2
dist = max(hi - lo) * 2.2
for i, ang in enumerate([0, 90]):
    bpy.ops.object.camera_add(location=(mid.x + dist * math.sin(math.radians(ang)), mid.y - dist * math.cos(math.radians(ang)), mid.z))
    cam = bpy.context.object
    cam.rotation_euler = (math.radians(85), 0, math.radians(ang))
    scene.camera = cam
    scene.render.filepath = out + f"_{ang}.png"
    bpy.ops.render.render(write_still=True)
