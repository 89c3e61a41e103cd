# The shared steps of the prop scripts (items, doors and the rooms' dressing; run by
# Blender through tools/models.sh). A prop is built from bevelled boxes, cylinders and
# tori placed in the game's own frame (metres, +Y up, +Z forward), so a script reads like
# the room it dresses; `finish` bakes everything into one mesh (one draw per material) and
# writes the file.
#
# An item's model replaces a primitive on a scaled object: `finish(unit=...)` divides the
# geometry by that object's scale, so the model shows at its true size on the object and
# the object's collider, rim and scripts stay as they were.
import math
import os
import random

import bpy
import mathutils

_parts = []


def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _parts.clear()
    random.seed(7)


def _blender(p):
    """Game frame (x, y, z) to Blender's: the exporter writes Blender (x, y, z) as glTF
    (x, z, -y) and the game mirrors glTF's x."""
    return (-p[0], -p[2], p[1])


def _rot(r):
    # Euler degrees about the game's axes, applied X, then Y, then Z.
    rx, ry, rz = (math.radians(a) for a in r)
    m = (mathutils.Matrix.Rotation(rz, 3, "Z") @ mathutils.Matrix.Rotation(ry, 3, "Y")
         @ mathutils.Matrix.Rotation(rx, 3, "X"))
    # The same rotation seen in Blender's axes: B = P G P^-1 with P the frame change.
    P = mathutils.Matrix(((-1, 0, 0), (0, 0, -1), (0, 1, 0)))
    return P @ m @ P.inverted()


_materials = {}


def mat(name, color, roughness=0.6, metallic=0.0, emission=None, strength=1.0):
    """A plain PBR material (sRGB colour 0..1), made once per name."""
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    lin = [c ** 2.2 for c in color]
    bsdf.inputs["Base Color"].default_value = (*lin, 1)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*[c ** 2.2 for c in emission], 1)
        bsdf.inputs["Emission Strength"].default_value = strength
    _materials[name] = m
    return m


def _place(obj, at, rot, material, bevel=0.0, smooth=False):
    obj.data.materials.append(material)
    obj.matrix_world = mathutils.Matrix.Translation(_blender(at)) @ _rot(rot).to_4x4() @ obj.matrix_world
    if bevel > 0:
        b = obj.modifiers.new("Bevel", "BEVEL")
        b.width = bevel
        b.segments = 2
        b.limit_method = "ANGLE"
    if smooth:
        for p in obj.data.polygons:
            p.use_smooth = True
    _parts.append(obj)
    return obj


def box(at, size, material, rot=(0, 0, 0), bevel=0.0):
    """A box of game-frame size (x, y, z) centred at `at`."""
    bpy.ops.mesh.primitive_cube_add(size=1)
    o = bpy.context.object
    o.scale = (size[0], size[2], size[1])
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _place(o, at, rot, material, bevel=min(bevel, min(size) * 0.45) if bevel else 0)


def cyl(at, radius, length, material, axis="y", rot=(0, 0, 0), verts=16, bevel=0.0, radius2=None):
    """A cylinder (a cone when radius2 differs) along a game axis, centred at `at`."""
    if radius2 is None:
        bpy.ops.mesh.primitive_cylinder_add(vertices=verts, radius=radius, depth=length)
    else:
        bpy.ops.mesh.primitive_cone_add(vertices=verts, radius1=radius, radius2=radius2, depth=length)
    o = bpy.context.object
    # Blender's cylinder runs along its z, which is the game's y.
    base = {"y": (0, 0, 0), "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    o.matrix_world = _rot(base).to_4x4()
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    return _place(o, at, rot, material, bevel=bevel, smooth=True)


def sphere(at, radius, material, scale=(1, 1, 1), segments=16):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=segments // 2, radius=radius)
    o = bpy.context.object
    o.scale = (scale[0], scale[2], scale[1])
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _place(o, at, (0, 0, 0), material, smooth=True)


def torus(at, radius, thickness, material, axis="y", rot=(0, 0, 0), segments=24):
    bpy.ops.mesh.primitive_torus_add(major_radius=radius, minor_radius=thickness,
                                     major_segments=segments, minor_segments=8)
    o = bpy.context.object
    base = {"y": (0, 0, 0), "x": (0, 0, 90), "z": (90, 0, 0)}[axis]
    o.matrix_world = _rot(base).to_4x4()
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    return _place(o, at, rot, material, smooth=True)


def blob(at, radius, material, points=11, jitter=0.35, height=0.004):
    """A flat irregular patch on a surface (a stain, a puddle): a jittered disc of `radius`
    lying in the game's XZ plane, `height` thick."""
    verts = []
    for i in range(points):
        a = 2 * math.pi * i / points
        r = radius * (1 - jitter + 2 * jitter * random.random())
        verts.append((math.cos(a) * r, math.sin(a) * r))
    mesh = bpy.data.meshes.new("Blob")
    top = [(x, z, height) for x, z in verts] + [(0, 0, height)]
    faces = [(i, (i + 1) % points, points) for i in range(points)]
    mesh.from_pydata(top, [], faces)
    o = bpy.data.objects.new("Blob", mesh)
    bpy.context.collection.objects.link(o)
    # Built flat in Blender's XY, which is the game's XZ.
    return _place(o, at, (0, 0, 0), material)


def pipe_run(points, radius, material, joint_material=None):
    """A pipe through game-frame points, straight lengths with a collar at each bend."""
    for a, b in zip(points, points[1:]):
        va, vb = mathutils.Vector(a), mathutils.Vector(b)
        d = vb - va
        mid = (va + vb) / 2
        axis = "x" if abs(d.x) > 1e-6 else ("y" if abs(d.y) > 1e-6 else "z")
        cyl(tuple(mid), radius, d.length, material, axis=axis, verts=12)
    for p in points:
        sphere(p, radius * 1.0, material, segments=10)
    jm = joint_material or material
    for a, b in zip(points, points[1:]):
        va, vb = mathutils.Vector(a), mathutils.Vector(b)
        d = vb - va
        n = int(d.length / 1.6)
        axis = "x" if abs(d.x) > 1e-6 else ("y" if abs(d.y) > 1e-6 else "z")
        for i in range(1, n + 1):
            p = va + d * (i / (n + 1))
            cyl(tuple(p), radius * 1.25, 0.06, jm, axis=axis, verts=12)


def crate(at, size, wood, dark, rot=(0, 0, 0)):
    """A slatted wooden crate standing on the floor at `at` (its bottom centre)."""
    sx, sy, sz = size
    c = (at[0], at[1] + sy / 2, at[2])
    box(c, (sx * 0.96, sy * 0.96, sz * 0.96), dark, rot=rot)
    for dy in (-0.42, 0.0, 0.42):
        box((c[0], c[1] + dy * sy, c[2]), (sx, sy * 0.14, sz), wood, rot=rot, bevel=0.01)
    for dx in (-0.47, 0.47):
        for dz in (-0.47, 0.47):
            off = _rot(rot) @ mathutils.Vector(_blender((dx * sx, 0, dz * sz)))
            g = (-off.x, 0, off.y)
            box((c[0] + g[0], c[1], c[2] - g[2]), (sx * 0.08, sy, sz * 0.08), wood, rot=rot)


def vent(at, size, frame, slat, facing="z"):
    """A louvred wall vent: a frame and slats, its face toward +`facing` (x or z)."""
    w, h = size
    if facing == "z":
        box(at, (w, h, 0.04), frame, bevel=0.01)
        for i in range(5):
            y = at[1] - h * 0.35 + i * h * 0.175
            box((at[0], y, at[2] + 0.025), (w * 0.86, h * 0.06, 0.03), slat, rot=(30, 0, 0))
    else:
        box(at, (0.04, h, w), frame, bevel=0.01)
        for i in range(5):
            y = at[1] - h * 0.35 + i * h * 0.175
            s = 1 if facing == "x" else -1
            box((at[0] + 0.025 * s, y, at[2]), (0.03, h * 0.06, w * 0.86), slat, rot=(0, 0, -30 * s))


def grille(at, size, material, facing="y", bars=7):
    """A grating of bars in a frame: on the floor (facing y) or on a wall (x or z)."""
    w, d = size
    if facing == "y":
        box(at, (w, 0.03, 0.05), material)
        box((at[0], at[1], at[2] + d), (w, 0.03, 0.05), material)
        for i in range(bars):
            x = at[0] - w / 2 + w * (i + 0.5) / bars
            box((x, at[1], at[2] + d / 2), (0.03, 0.03, d), material)
    elif facing == "z":
        box(at, (w, 0.05, 0.03), material)
        box((at[0], at[1] + d, at[2]), (w, 0.05, 0.03), material)
        for i in range(bars):
            x = at[0] - w / 2 + w * (i + 0.5) / bars
            cyl((x, at[1] + d / 2, at[2]), 0.012, d, material, axis="y", verts=6)
    else:
        box(at, (0.03, 0.05, w), material)
        box((at[0], at[1] + d, at[2]), (0.03, 0.05, w), material)
        for i in range(bars):
            z = at[2] - w / 2 + w * (i + 0.5) / bars
            cyl((at[0], at[1] + d / 2, z), 0.012, d, material, axis="y", verts=6)


def cable(points, material, radius=0.012, sag=0.12, steps=8):
    """A cable hung between game-frame points, sagging between each pair."""
    for a, b in zip(points, points[1:]):
        va, vb = mathutils.Vector(a), mathutils.Vector(b)
        prev = va
        for i in range(1, steps + 1):
            t = i / steps
            p = va.lerp(vb, t) - mathutils.Vector((0, sag * 4 * t * (1 - t), 0))
            d = p - prev
            mid = (p + prev) / 2
            bpy.ops.mesh.primitive_cylinder_add(vertices=6, radius=radius, depth=d.length)
            o = bpy.context.object
            bd = mathutils.Vector(_blender(tuple(d))).normalized()
            o.rotation_mode = "QUATERNION"
            o.rotation_quaternion = mathutils.Vector((0, 0, 1)).rotation_difference(bd)
            bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
            _place(o, tuple(mid), (0, 0, 0), material, smooth=True)
            prev = p


def sign(at, size, board, stripe, facing="z"):
    """A warning sign on a wall: a board with two diagonal stripes."""
    w, h = size
    if facing in ("z", "-z"):
        s = 1 if facing == "z" else -1
        box(at, (w, h, 0.02), board, bevel=0.005)
        for dx in (-0.22, 0.22):
            box((at[0] + dx * w, at[1], at[2] + 0.012 * s), (w * 0.14, h * 0.9, 0.01), stripe, rot=(0, 0, 35))
    else:
        s = 1 if facing == "x" else -1
        box(at, (0.02, h, w), board, bevel=0.005)
        for dz in (-0.22, 0.22):
            box((at[0] + 0.012 * s, at[1], at[2] + dz * w), (0.01, h * 0.9, w * 0.14), stripe, rot=(35, 0, 0))


# Half extents, in the game's axes, of the primitives an item's object keeps as its hull
# (its rim while highlighted and where the bot aims).
HULLS = {"cube": (0.5, 0.5, 0.5), "cylinder": (0.5, 1.0, 0.5), "sphere": (0.5, 0.5, 0.5)}


def finish(path, unit=(1, 1, 1), name=None, turn=None, hull=None):
    """Bakes every part into one mesh (one primitive per material), turns it by `turn`
    (Euler degrees, game axes) when given, divides it by the object scale `unit` (game
    axes) and writes `path` as glTF binary. With `hull` ("cube", "cylinder", "sphere")
    an axis that reaches past that primitive is squeezed back into it, so the model never
    pokes out of the collider and rim its object keeps."""
    bpy.ops.object.select_all(action="DESELECT")
    for o in _parts:
        o.select_set(True)
    bpy.context.view_layer.objects.active = _parts[0]
    bpy.ops.object.convert(target="MESH")
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    bpy.ops.object.join()
    obj = bpy.context.object
    obj.name = name or os.path.splitext(os.path.basename(path))[0]
    obj.data.name = obj.name
    if turn is not None:
        obj.data.transform(_rot(turn).to_4x4())
    s = _blender(unit)
    obj.data.transform(mathutils.Matrix.Diagonal((1 / abs(s[0]), 1 / abs(s[1]), 1 / abs(s[2]), 1)))
    if hull is not None:
        ext = HULLS[hull]
        # Blender's x, y, z are the game's x, z, y.
        for axis, half in ((0, ext[0]), (1, ext[2]), (2, ext[1])):
            reach = max(abs(v.co[axis]) for v in obj.data.vertices)
            if reach > half:
                for v in obj.data.vertices:
                    v.co[axis] *= half / reach
    obj.data.update()
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=1.15, island_margin=0.02)
    bpy.ops.object.mode_set(mode="OBJECT")
    export(path)
    return obj


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_apply=True,
        export_animations=False,
        export_skins=False,
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_materials="EXPORT",
    )


def dress_room(x0, x1, z0, z1, ceiling, seed, floor=0.0, doors=(), stains=(), grilles=(), pipes=("x1",),
               signs=(), vents_on=("x0", "x1"), cables=True, pipe_y=None, vent_y=None, crates=()):
    """A room's standard dressing inside the box x0..x1, z0..z1 (inner wall faces), from
    `floor` up to `ceiling`: service pipes under the ceiling along the walls in `pipes`
    ("x0", "x1", "z0", "z1"), a riser down one corner, vents every few metres on the walls
    in `vents_on` (kept clear of `doors`, a list of (x, z) doorway centres), cables slung
    across the ceiling, signs ((x, y, z, facing)), floor grilles ((x, z, w, d)), crates
    ((x, z, size, turn)) and stains ((x, z, radius)). Every piece is drawn only."""
    rng = random.Random(seed)
    pipe = mat("DressPipe", (0.3, 0.32, 0.31), roughness=0.5, metallic=0.8)
    rusty = mat("DressRust", (0.36, 0.2, 0.11), roughness=0.9, metallic=0.3)
    steel = mat("DressSteel", (0.22, 0.23, 0.24), roughness=0.45, metallic=0.8)
    wire = mat("DressCable", (0.05, 0.05, 0.05), roughness=0.7)
    board = mat("DressSign", (0.85, 0.7, 0.12), roughness=0.6)
    ink = mat("DressSignInk", (0.05, 0.05, 0.05), roughness=0.6)
    stain = mat("DressStain", (0.07, 0.05, 0.04), roughness=0.95)
    wood = mat("DressWood", (0.36, 0.27, 0.17), roughness=0.85)
    wood_dark = mat("DressWoodDark", (0.16, 0.12, 0.08), roughness=0.9)
    py = pipe_y if pipe_y is not None else ceiling - 0.3
    vy = vent_y if vent_y is not None else floor + (ceiling - floor) * 0.62
    m = 0.25
    runs = {
        "x0": [(x0 + m, py, z0 + m), (x0 + m, py, z1 - m)],
        "x1": [(x1 - m, py, z0 + m), (x1 - m, py, z1 - m)],
        "z0": [(x0 + m, py, z0 + m), (x1 - m, py, z0 + m)],
        "z1": [(x0 + m, py, z1 - m), (x1 - m, py, z1 - m)],
    }
    for i, side in enumerate(pipes):
        a, b = runs[side]
        pipe_run([a, b], 0.09 if i == 0 else 0.06, pipe if i % 2 == 0 else rusty, rusty if i % 2 == 0 else pipe)
        off = 0.22
        a2 = tuple(c - off if j == 1 else c for j, c in enumerate(a))
        b2 = tuple(c - off if j == 1 else c for j, c in enumerate(b))
        pipe_run([a2, b2], 0.04, rusty, pipe)
        if i == 0:
            pipe_run([a, (a[0], floor, a[2])], 0.07, pipe, rusty)

    def clear(x, z):
        return all(abs(x - dx) > 2.2 or abs(z - dz) > 2.2 for dx, dz in doors)

    for side in vents_on:
        if side in ("x0", "x1"):
            x = x0 + 0.03 if side == "x0" else x1 - 0.03
            n = max(1, int((z1 - z0) / 6))
            for i in range(n):
                z = z0 + (z1 - z0) * (i + 0.5) / n + rng.uniform(-0.8, 0.8)
                if clear(x, z):
                    vent((x, vy, z), (0.7, 0.45), steel, steel, facing="x" if side == "x0" else "-x")
        else:
            z = z0 + 0.03 if side == "z0" else z1 - 0.03
            n = max(1, int((x1 - x0) / 6))
            for i in range(n):
                x = x0 + (x1 - x0) * (i + 0.5) / n + rng.uniform(-0.8, 0.8)
                if clear(x, z):
                    vent((x, vy, z), (0.7, 0.45), steel, steel, facing="z" if side == "z0" else "-z")
    if cables:
        n = max(1, int((z1 - z0) / 7))
        for i in range(n):
            za = z0 + (z1 - z0) * (i + 0.3) / n
            zb = za + rng.uniform(-1.5, 1.5)
            cable([(x0 + 0.1, ceiling - 0.1, za), (x1 - 0.1, ceiling - 0.1, zb)], wire,
                  sag=min(1.0, (ceiling - floor) * 0.12), steps=12)
    for x, y, z, facing in signs:
        sign((x, y, z), (0.55, 0.45), board, ink, facing=facing)
    for x, z, w, d in grilles:
        grille((x, floor + 0.012, z), (w, d), steel, bars=9)
    for x, z, size, turn in crates:
        crate((x, floor, z), (size, size, size), wood, wood_dark, rot=(0, turn, 0))
    for x, z, r in stains:
        blob((x, floor, z), r, stain, height=0.004)
