# The shared steps of the model scripts (run by Blender: tools/models.sh). A creature is a
# graph of joints: the same graph gives the armature's bones and, through a skin modifier,
# the body around them, which is subdivided, roughened with noise and weighted to the
# bones. Materials are painted into small textures here, in plain Python, so the exported
# file carries its pictures and the game needs no material system of Blender's.
#
# Everything is seeded: the same script makes the same file.
import math
import random

import bpy
import mathutils


def clear_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 30
    return scene


def _noise(seed):
    rng = random.Random(seed)
    table = [rng.random() for _ in range(256)]
    perm = list(range(256))
    rng.shuffle(perm)

    def value(x, y):
        xi, yi = int(math.floor(x)) & 255, int(math.floor(y)) & 255
        xf, yf = x - math.floor(x), y - math.floor(y)
        u, v = xf * xf * (3 - 2 * xf), yf * yf * (3 - 2 * yf)

        def at(i, j):
            return table[perm[(perm[(xi + i) & 255] + yi + j) & 255]]

        top = at(0, 0) * (1 - u) + at(1, 0) * u
        bottom = at(0, 1) * (1 - u) + at(1, 1) * u
        return top * (1 - v) + bottom * v

    def fractal(x, y, octaves=4):
        total, amp, freq, norm = 0.0, 1.0, 1.0, 0.0
        for _ in range(octaves):
            total += value(x * freq, y * freq) * amp
            norm += amp
            amp *= 0.5
            freq *= 2.0
        return total / norm

    return fractal


def painted_texture(name, size, base, dark, light, seed, veins=0.0):
    """A mottled skin: `base` blotched toward `dark` and `light` by fractal noise, with
    thin dark veins where a second noise crosses its middle. Colours are sRGB 0..1."""
    noise = _noise(seed)
    vein_noise = _noise(seed + 1)
    img = bpy.data.images.new(name, width=size, height=size, alpha=False)
    pixels = []
    for y in range(size):
        for x in range(size):
            u, v = x / size * 8.0, y / size * 8.0
            n = noise(u, v)
            c = [b + (l - b) * max(0.0, n - 0.5) * 2 - (b - d) * max(0.0, 0.5 - n) * 2
                 for b, d, l in zip(base, dark, light)]
            if veins > 0:
                w = abs(vein_noise(u * 0.7, v * 0.7) - 0.5)
                if w < 0.03:
                    k = veins * (1 - w / 0.03)
                    c = [ci * (1 - k) + di * k for ci, di in zip(c, dark)]
            pixels.extend([min(max(ci, 0.0), 1.0) for ci in c] + [1.0])
    img.pixels = pixels
    img.pack()
    return img


def material(name, texture=None, color=(1, 1, 1), roughness=0.7, emission=None, strength=1.0):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1)
    bsdf.inputs["Roughness"].default_value = roughness
    if texture is not None:
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = texture
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    if emission is not None:
        bsdf.inputs["Emission"].default_value = (*emission, 1)
        bsdf.inputs["Emission Strength"].default_value = strength
    return mat


def creature(name, joints, radii, seed, displace=0.03, subdivisions=2):
    """Builds the body and its armature from a joint graph.

    joints: list of (bone name, parent name or None, head (x, y, z), tail (x, y, z)); Blender's
    frame (+Z up, -Y forward). radii: bone name -> (radius at head, radius at tail).
    Returns (armature object, body object)."""
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    arm = bpy.context.object
    arm.name = name + "Armature"
    arm.data.name = name + "Skeleton"
    eb = arm.data.edit_bones
    eb.remove(eb[0])
    for bone, parent, head, tail in joints:
        b = eb.new(bone)
        b.head, b.tail = head, tail
        if parent:
            b.parent = eb[parent]
            b.use_connect = (mathutils.Vector(eb[parent].tail) - mathutils.Vector(head)).length < 1e-4
    bpy.ops.object.mode_set(mode="OBJECT")

    # The skin graph: one vertex per bone end, an edge per bone.
    verts, edges, sizes, index = [], [], [], {}

    def vert(p, r):
        key = tuple(round(c, 4) for c in p)
        if key not in index:
            index[key] = len(verts)
            verts.append(p)
            sizes.append(r)
        else:
            sizes[index[key]] = max(sizes[index[key]], r)
        return index[key]

    ends = {bone: (head, tail) for bone, _, head, tail in joints}
    for bone, parent, head, tail in joints:
        rh, rt = radii[bone]
        edges.append((vert(head, rh), vert(tail, rt)))
        # A limb that starts off its parent's end (a shoulder off the chest) is joined to
        # that end, so the body is one skin and not loose pieces.
        if parent and tuple(round(c, 4) for c in ends[parent][1]) != tuple(round(c, 4) for c in head):
            edges.append((vert(ends[parent][1], radii[parent][1]), vert(head, rh)))
    mesh = bpy.data.meshes.new(name + "Graph")
    mesh.from_pydata(verts, edges, [])
    body = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(body)
    bpy.context.view_layer.objects.active = body
    body.select_set(True)
    skin = body.modifiers.new("Skin", "SKIN")
    skin.use_smooth_shade = True
    for i, r in enumerate(sizes):
        body.data.skin_vertices[0].data[i].radius = (r, r)
    body.data.skin_vertices[0].data[0].use_root = True
    sub = body.modifiers.new("Subdivision", "SUBSURF")
    sub.levels = subdivisions
    sub.render_levels = subdivisions
    tex = bpy.data.textures.new(name + "Lumps", "CLOUDS")
    tex.noise_scale = 0.12
    tex.noise_depth = 3
    disp = body.modifiers.new("Lumps", "DISPLACE")
    disp.texture = tex
    disp.strength = displace
    disp.mid_level = 0.5
    for m in ("Skin", "Subdivision", "Lumps"):
        bpy.ops.object.modifier_apply(modifier=m)
    # UVs from a smart projection, so the painted skin wraps the body.
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.smart_project(angle_limit=1.15, island_margin=0.02)
    bpy.ops.object.mode_set(mode="OBJECT")
    bpy.ops.object.shade_smooth()

    # Weights by distance to the bones: each vertex on its nearest bones (at most four),
    # falling off with the square of the distance past the nearest. Every vertex is
    # weighted, which heat weighting does not promise for thin limbs.
    body.select_set(True)
    arm.select_set(True)
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.parent_set(type="ARMATURE_NAME")
    segments = [(bone, mathutils.Vector(h), mathutils.Vector(t)) for bone, _, h, t in joints]
    groups = {bone: body.vertex_groups.get(bone) or body.vertex_groups.new(name=bone) for bone, _, _, _ in joints}
    for v in body.data.vertices:
        p = v.co
        dists = []
        for bone, h, t in segments:
            ht = t - h
            k = max(0.0, min(1.0, (p - h).dot(ht) / max(ht.length_squared, 1e-9)))
            dists.append(((p - (h + ht * k)).length, bone))
        dists.sort()
        near = dists[:4]
        base = max(near[0][0], 1e-4)
        ws = [(bone, 1.0 / (1.0 + ((d - base) / 0.03) ** 2)) for d, bone in near]
        total = sum(w for _, w in ws)
        for bone, w in ws:
            if w / total > 0.02:
                groups[bone].add([v.index], w / total, "REPLACE")
    return arm, body


def attach(mesh_obj, body, bone):
    """Joins a separate rigid piece (an eye, a tooth, a horn) into the body, every vertex
    of it weighted wholly to `bone`: the creature stays one skinned mesh, one draw."""
    before = len(body.data.vertices)
    bpy.ops.object.select_all(action="DESELECT")
    mesh_obj.select_set(True)
    body.select_set(True)
    bpy.context.view_layer.objects.active = body
    bpy.ops.object.join()
    group = body.vertex_groups.get(bone) or body.vertex_groups.new(name=bone)
    for v in body.data.vertices[before:]:
        for g in list(v.groups):
            body.vertex_groups[g.group].remove([v.index])
        group.add([v.index], 1.0, "REPLACE")


def eye(name, location, radius, mat):
    bpy.ops.mesh.primitive_uv_sphere_add(segments=12, ring_count=8, radius=radius, location=location)
    obj = bpy.context.object
    obj.name = name
    obj.data.materials.append(mat)
    bpy.ops.object.shade_smooth()
    return obj


def action(arm, name, frames, keys):
    """An animation clip: keys is {frame: {bone: (x, y, z) Euler degrees}} applied as pose
    rotations (bones left out of a key hold their rest pose there). A value of six numbers
    also moves the bone: (x, y, z degrees, dx, dy, dz metres along the bone's own axes, +y
    along the bone), keyed in every frame of a bone that moves in any (the hips lowered
    for a crouch)."""
    arm.animation_data_create()
    act = bpy.data.actions.new(name)
    act.use_fake_user = True
    arm.animation_data.action = act
    bpy.context.view_layer.objects.active = arm
    bpy.ops.object.mode_set(mode="POSE")
    bones = sorted({b for k in keys.values() for b in k})
    moved = {b for k in keys.values() for b, e in k.items() if len(e) == 6}
    for frame in sorted(keys):
        for bone in bones:
            pb = arm.pose.bones[bone]
            pb.rotation_mode = "XYZ"
            e = keys[frame].get(bone, (0, 0, 0))
            pb.rotation_euler = tuple(math.radians(a) for a in e[:3])
            pb.keyframe_insert("rotation_euler", frame=frame)
            if bone in moved:
                pb.location = tuple(e[3:6]) if len(e) == 6 else (0, 0, 0)
                pb.keyframe_insert("location", frame=frame)
    for bone in moved:
        arm.pose.bones[bone].location = (0, 0, 0)
    bpy.ops.object.mode_set(mode="OBJECT")
    act.frame_range = (min(keys), frames)
    # Each clip is its own track, so the exporter writes every one.
    track = arm.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, int(min(keys)), act)
    arm.animation_data.action = None
    return act


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_apply=False,
        export_animations=True,
        export_nla_strips=True,
        export_skins=True,
        export_yup=True,
        export_texcoords=True,
        export_normals=True,
        export_materials="EXPORT",
        export_image_format="AUTO",
    )


def part(name, kind, location, size, mat, rotation=(0, 0, 0)):
    """A separate rigid piece (a horn, a tooth, a gun barrel): kind is "cone", "cylinder",
    "cube" or "sphere"; size is (radius, depth) for the round ones, (x, y, z) for a cube."""
    rot = tuple(math.radians(a) for a in rotation)
    if kind == "cone":
        bpy.ops.mesh.primitive_cone_add(vertices=12, radius1=size[0], radius2=0, depth=size[1], location=location, rotation=rot)
    elif kind == "cylinder":
        bpy.ops.mesh.primitive_cylinder_add(vertices=14, radius=size[0], depth=size[1], location=location, rotation=rot)
    elif kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=14, ring_count=10, radius=size[0], location=location, rotation=rot)
    else:
        bpy.ops.mesh.primitive_cube_add(size=1, location=location, rotation=rot)
        bpy.context.object.scale = size
        bpy.ops.object.transform_apply(scale=True)
    obj = bpy.context.object
    obj.name = name
    obj.data.materials.append(mat)
    bpy.ops.object.shade_smooth()
    return obj


def limbs(side_joints, sides=(("L", 1), ("R", -1))):
    """Mirrors limb joints: side_joints is a list of (name, parent, head, tail) for the left
    side (+X); names and parents get ".L"/".R" where they end in ".S"."""
    out = []
    for side, x in sides:
        for name, parent, h, t in side_joints:
            n = name.replace(".S", "." + side)
            p = parent.replace(".S", "." + side) if parent else None
            out.append((n, p, (h[0] * x, h[1], h[2]), (t[0] * x, t[1], t[2])))
    return out


def mirrored_radii(table, sides=("L", "R")):
    out = {}
    for name, r in table.items():
        if ".S" in name:
            for side in sides:
                out[name.replace(".S", "." + side)] = r
        else:
            out[name] = r
    return out


def mirror_keys(keys):
    """Expands ".S" bones in clip keys to both sides; a ".S" value applies to the left and
    its negated Y and Z rotation to the right, so a pose is symmetric; "~S" applies the same
    rotation to the right's opposite phase (X negated), for walking."""
    out = {}
    for frame, bones in keys.items():
        f = {}
        for name, e in bones.items():
            if name.endswith(".S"):
                f[name[:-2] + ".L"] = e
                f[name[:-2] + ".R"] = (e[0], -e[1], -e[2])
            elif name.endswith("~S"):
                f[name[:-2] + ".L"] = e
                f[name[:-2] + ".R"] = (-e[0], -e[1], -e[2])
            else:
                f[name] = e
        out[frame] = f
    return out
