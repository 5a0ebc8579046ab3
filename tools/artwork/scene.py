"""Blender scene of the cabinet photographs and microphone overlays.

Run inside Blender (Cycles on the CPU, one thread):

    blender -b --factory-startup -noaudio --python tools/artwork/scene.py -- \
        --out build/artwork-raw [--photos] [--overlays] [--cabinets "1960,Tweed"] \
        [--sets 1,2] [--photo-samples 160] [--overlay-samples 48] [--scale 2]

Every cabinet stands in the same small studio (plank floor, panelled wall,
soft key, fill and rim lights). The cabinets of one overlay set have their
speakers at the same places in space and share the set's camera, so a
microphone rendered once per set sits on the right speaker of every cabinet
of the set. Overlays are rendered with a transparent film: the studio and
the cabinet become shadow catchers, so only the microphone, its stand, its
cable and their shadows remain.

Raw renders are written as <out>/photos/<Cabinet>.png and
<out>/overlays/set<N>/<mic> <position> <distance>.png; finish.py turns them
into the exact images of the plug-in.
"""

import argparse
import math
import os
import sys
import time

import bmesh
import bpy
import numpy as np
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import catalogue as cat  # noqa: E402


# --------------------------------------------------------------------------
# Scene housekeeping


def clear_scene():
    for coll in (bpy.data.objects, bpy.data.meshes, bpy.data.curves,
                 bpy.data.materials, bpy.data.images, bpy.data.lights,
                 bpy.data.cameras, bpy.data.node_groups):
        for item in list(coll):
            coll.remove(item)
    for c in list(bpy.data.collections):
        bpy.data.collections.remove(c)


def render_settings(scene, samples, scale, transparent):
    scene.render.engine = "CYCLES"
    cy = scene.cycles
    cy.device = "CPU"
    cy.samples = samples
    cy.use_adaptive_sampling = True
    cy.adaptive_threshold = 0.03 if transparent else 0.015
    cy.adaptive_min_samples = min(32, samples)
    cy.use_denoising = False
    cy.seed = 7
    cy.use_animated_seed = False
    cy.max_bounces = 3 if transparent else 4
    cy.diffuse_bounces = 1 if transparent else 2
    cy.glossy_bounces = 2
    cy.transmission_bounces = 2
    cy.transparent_max_bounces = 4
    cy.sample_clamp_direct = 0.0
    cy.sample_clamp_indirect = 4.0
    cy.blur_glossy = 1.0
    cy.caustics_reflective = False
    cy.caustics_refractive = False
    cy.pixel_filter_type = "BLACKMAN_HARRIS"
    cy.filter_width = 1.5
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 1
    scene.render.resolution_x = cat.PHOTO_SIZE[0] * scale
    scene.render.resolution_y = cat.PHOTO_SIZE[1] * scale
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = transparent
    scene.render.use_stamp = False
    scene.render.use_persistent_data = True
    scene.render.use_compositing = False
    scene.render.use_sequencer = False
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA" if transparent else "RGB"
    scene.render.image_settings.color_depth = "8"
    scene.render.image_settings.compression = 15
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.view_settings.exposure = 0.0
    scene.view_settings.gamma = 1.0
    scene.display_settings.display_device = "sRGB"


# --------------------------------------------------------------------------
# Materials


def _nodes(mat):
    mat.use_nodes = True
    nt = mat.node_tree
    for n in list(nt.nodes):
        nt.nodes.remove(n)
    out = nt.nodes.new("ShaderNodeOutputMaterial")
    bsdf = nt.nodes.new("ShaderNodeBsdfPrincipled")
    nt.links.new(bsdf.outputs["BSDF"], out.inputs["Surface"])
    return nt, bsdf


def srgb(c):
    """sRGB triple (0..1) to the linear values Blender's colour inputs take."""
    def one(v):
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    return tuple(one(v) for v in c[:3]) + (1.0,)


def mat_plain(name, color, rough=0.5, metal=0.0, spec=0.5, coat=0.0,
              sheen=0.0, emission=None, emission_strength=0.0):
    mat = bpy.data.materials.new(name)
    mat["proxy"] = tuple(color[:3])
    nt, b = _nodes(mat)
    b.inputs["Base Color"].default_value = srgb(color)
    b.inputs["Roughness"].default_value = rough
    b.inputs["Metallic"].default_value = metal
    b.inputs["Specular"].default_value = spec
    b.inputs["Clearcoat"].default_value = coat
    b.inputs["Sheen"].default_value = sheen
    if emission is not None:
        b.inputs["Emission"].default_value = srgb(emission)
        b.inputs["Emission Strength"].default_value = emission_strength
    return mat


def mat_grain(name, color, rough=0.45, metal=0.0, scale=900.0, strength=0.35,
              coat=0.0, variation=0.12, kind="leather"):
    """A surface with a fine procedural grain: tolex, carpet, painted metal."""
    mat = bpy.data.materials.new(name)
    mat["proxy"] = tuple(color[:3])
    nt, b = _nodes(mat)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    vor = nt.nodes.new("ShaderNodeTexVoronoi")
    vor.feature = "DISTANCE_TO_EDGE" if kind == "leather" else "F1"
    vor.inputs["Scale"].default_value = scale
    noise = nt.nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = scale / 18.0
    noise.inputs["Detail"].default_value = 6.0
    nt.links.new(tc.outputs["Object"], vor.inputs["Vector"])
    nt.links.new(tc.outputs["Object"], noise.inputs["Vector"])
    mix = nt.nodes.new("ShaderNodeMath")
    mix.operation = "MULTIPLY_ADD"
    mix.inputs[1].default_value = 0.35
    nt.links.new(noise.outputs["Fac"], mix.inputs[0])
    nt.links.new(vor.outputs["Distance"], mix.inputs[2])
    bump = nt.nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = strength
    bump.inputs["Distance"].default_value = 0.0015
    nt.links.new(mix.outputs[0], bump.inputs["Height"])
    nt.links.new(bump.outputs["Normal"], b.inputs["Normal"])
    ramp = nt.nodes.new("ShaderNodeMixRGB")
    ramp.blend_type = "MULTIPLY"
    ramp.inputs["Fac"].default_value = 1.0
    ramp.inputs["Color1"].default_value = srgb(color)
    rng = nt.nodes.new("ShaderNodeMapRange")
    rng.inputs["To Min"].default_value = 1.0 - variation
    rng.inputs["To Max"].default_value = 1.0 + variation
    nt.links.new(noise.outputs["Fac"], rng.inputs["Value"])
    comb = nt.nodes.new("ShaderNodeCombineColor")
    for i in range(3):
        nt.links.new(rng.outputs["Result"], comb.inputs[i])
    nt.links.new(comb.outputs["Color"], ramp.inputs["Color2"])
    nt.links.new(ramp.outputs["Color"], b.inputs["Base Color"])
    b.inputs["Roughness"].default_value = rough
    b.inputs["Metallic"].default_value = metal
    b.inputs["Clearcoat"].default_value = coat
    b.inputs["Clearcoat Roughness"].default_value = 0.25
    if kind == "carpet":
        b.inputs["Sheen"].default_value = 0.8
        b.inputs["Specular"].default_value = 0.2
    return mat


def np_image(name, rgb, non_color=False):
    """Blender image from an (h, w, 3) array in 0..1, row 0 at the bottom."""
    h, w = rgb.shape[:2]
    img = bpy.data.images.new(name, w, h, alpha=False)
    rgba = np.ones((h, w, 4), dtype=np.float32)
    rgba[:, :, :3] = np.clip(rgb, 0.0, 1.0)
    img.pixels.foreach_set(rgba.ravel())
    if non_color:
        img.colorspace_settings.name = "Non-Color"
    img.pack()
    img["mean"] = [float(v) for v in np.clip(rgb, 0, 1).reshape(-1, 3).mean(0)]
    return img


def mat_image(name, color_img, height_img, rough=0.8, metal=0.0, sheen=0.6,
              bump_strength=0.5, projection=None, map_scale=1.0, coat=0.0):
    mat = bpy.data.materials.new(name)
    mat["proxy"] = tuple(color_img["mean"])
    nt, b = _nodes(mat)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    col = nt.nodes.new("ShaderNodeTexImage")
    col.image = color_img
    col.interpolation = "Cubic"
    hgt = nt.nodes.new("ShaderNodeTexImage")
    hgt.image = height_img
    if projection == "BOX":
        mp = nt.nodes.new("ShaderNodeMapping")
        mp.inputs["Scale"].default_value = (map_scale, map_scale, map_scale)
        nt.links.new(tc.outputs["Object"], mp.inputs["Vector"])
        for t in (col, hgt):
            t.projection = "BOX"
            t.projection_blend = 0.15
            nt.links.new(mp.outputs["Vector"], t.inputs["Vector"])
    else:
        for t in (col, hgt):
            t.extension = "EXTEND"
            nt.links.new(tc.outputs["UV"], t.inputs["Vector"])
    nt.links.new(col.outputs["Color"], b.inputs["Base Color"])
    bump = nt.nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = bump_strength
    bump.inputs["Distance"].default_value = 0.002
    nt.links.new(hgt.outputs["Color"], bump.inputs["Height"])
    nt.links.new(bump.outputs["Normal"], b.inputs["Normal"])
    b.inputs["Roughness"].default_value = rough
    b.inputs["Metallic"].default_value = metal
    b.inputs["Sheen"].default_value = sheen
    b.inputs["Clearcoat"].default_value = coat
    return mat


def mat_mesh_grille(name, color, metal=0.85, rough=0.35, scale=700.0):
    """Wire-mesh microphone grille: a fine dark hole pattern on metal."""
    mat = bpy.data.materials.new(name)
    nt, b = _nodes(mat)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    vor = nt.nodes.new("ShaderNodeTexVoronoi")
    vor.voronoi_dimensions = "3D"
    vor.inputs["Scale"].default_value = scale
    vor.inputs["Randomness"].default_value = 0.0
    nt.links.new(tc.outputs["Object"], vor.inputs["Vector"])
    ramp = nt.nodes.new("ShaderNodeMapRange")
    ramp.inputs["From Min"].default_value = 0.25
    ramp.inputs["From Max"].default_value = 0.45
    nt.links.new(vor.outputs["Distance"], ramp.inputs["Value"])
    mix = nt.nodes.new("ShaderNodeMixRGB")
    mix.inputs["Color1"].default_value = srgb(color)
    mix.inputs["Color2"].default_value = srgb(tuple(0.25 * c for c in color))
    nt.links.new(ramp.outputs["Result"], mix.inputs["Fac"])
    nt.links.new(mix.outputs["Color"], b.inputs["Base Color"])
    bump = nt.nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.6
    bump.inputs["Distance"].default_value = 0.0004
    nt.links.new(ramp.outputs["Result"], bump.inputs["Height"])
    nt.links.new(bump.outputs["Normal"], b.inputs["Normal"])
    b.inputs["Metallic"].default_value = metal
    b.inputs["Roughness"].default_value = rough
    return mat


# --------------------------------------------------------------------------
# Geometry helpers (all sizes in metres; the cabinet front is the plane
# y = 0, the floor z = 0, the camera looks along +y)


def link(obj, coll=None):
    (coll or bpy.context.scene.collection).objects.link(obj)
    return obj


def mesh_object(name, bm, mat, smooth=False, coll=None):
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    if smooth:
        for p in me.polygons:
            p.use_smooth = True
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(40)
    obj = bpy.data.objects.new(name, me)
    if mat is not None:
        obj.data.materials.append(mat)
    return link(obj, coll)


def box(name, x0, x1, y0, y1, z0, z1, mat, bevel=0.0, segs=3, coll=None):
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    for v in bm.verts:
        v.co.x = x0 if v.co.x < 0 else x1
        v.co.y = y0 if v.co.y < 0 else y1
        v.co.z = z0 if v.co.z < 0 else z1
    obj = mesh_object(name, bm, mat, coll=coll)
    if bevel > 0:
        m = obj.modifiers.new("bevel", "BEVEL")
        m.width = bevel
        m.segments = segs
        m.limit_method = "NONE"
        for p in obj.data.polygons:
            p.use_smooth = True
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(35)
    return obj


def align_matrix(p0, p1):
    p0, p1 = Vector(p0), Vector(p1)
    d = p1 - p0
    q = d.normalized().to_track_quat("Z", "Y")
    m = q.to_matrix().to_4x4()
    m.translation = (p0 + p1) / 2
    return m, d.length


def cylinder(name, p0, p1, r0, r1=None, mat=None, segs=32, coll=None,
             caps=True):
    if r1 is None:
        r1 = r0
    m, length = align_matrix(p0, p1)
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=caps, cap_tris=False, segments=segs,
                          radius1=r0, radius2=r1, depth=length)
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
    return mesh_object(name, bm, mat, smooth=True, coll=coll)


def sphere(name, c, r, mat, scale=(1, 1, 1), segs=32, coll=None, rot=None):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segs, v_segments=segs // 2,
                              radius=r)
    m = Matrix.Diagonal(Vector(scale)).to_4x4()
    if rot is not None:
        m = rot.to_4x4() @ m
    m.translation = Vector(c)
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
    return mesh_object(name, bm, mat, smooth=True, coll=coll)


def torus(name, c, major, minor, mat, rot=None, coll=None):
    bm = bmesh.new()
    segs, rings = 48, 12
    verts = []
    for i in range(segs):
        a = 2 * math.pi * i / segs
        row = []
        for j in range(rings):
            b = 2 * math.pi * j / rings
            rr = major + minor * math.cos(b)
            row.append(bm.verts.new((rr * math.cos(a), rr * math.sin(a),
                                     minor * math.sin(b))))
        verts.append(row)
    for i in range(segs):
        for j in range(rings):
            bm.faces.new((verts[i][j], verts[(i + 1) % segs][j],
                          verts[(i + 1) % segs][(j + 1) % rings],
                          verts[i][(j + 1) % rings]))
    m = (rot.to_4x4() if rot is not None else Matrix.Identity(4))
    m.translation = Vector(c)
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
    return mesh_object(name, bm, mat, smooth=True, coll=coll)


def plane_front(name, x0, x1, z0, z1, y, mat, coll=None):
    """A rectangle in the plane y facing the camera (-y), UV 0..1."""
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new()
    vs = [bm.verts.new((x0, y, z0)), bm.verts.new((x0, y, z1)),
          bm.verts.new((x1, y, z1)), bm.verts.new((x1, y, z0))]
    f = bm.faces.new(vs)
    f.normal_update()
    if f.normal.y > 0:
        f.normal_flip()
    for loop in f.loops:
        co = loop.vert.co
        loop[uv].uv = ((co.x - x0) / (x1 - x0), (co.z - z0) / (z1 - z0))
    return mesh_object(name, bm, mat, coll=coll)


def tube(name, points, radius, mat, coll=None, flat=1.0, handles="AUTO"):
    cu = bpy.data.curves.new(name, "CURVE")
    cu.dimensions = "3D"
    cu.bevel_depth = radius
    cu.bevel_resolution = 4
    cu.resolution_u = 24
    cu.use_fill_caps = True
    sp = cu.splines.new("BEZIER")
    sp.bezier_points.add(len(points) - 1)
    for bp, p in zip(sp.bezier_points, points):
        bp.co = Vector(p)
        bp.handle_left_type = handles
        bp.handle_right_type = handles
    obj = bpy.data.objects.new(name, cu)
    if flat != 1.0:
        obj.data.bevel_mode = "ROUND"
    obj.data.materials.append(mat)
    return link(obj, coll)


# --------------------------------------------------------------------------
# Procedural textures for grille cloths and coverings (numpy)

RES = 1500.0  # texture pixels per metre


def _grid(w_m, h_m, res=RES):
    w, h = int(w_m * res), int(h_m * res)
    x = (np.arange(w) + 0.5) / res
    z = (np.arange(h) + 0.5) / res
    return np.meshgrid(x, z)  # X[row, col], Z[row, col]; row 0 = bottom


def _rng(seed):
    return np.random.default_rng(seed)


def _smooth_noise(shape, cell, seed):
    """Value noise with features of about `cell` pixels."""
    r = _rng(seed)
    h, w = shape
    gh, gw = h // cell + 2, w // cell + 2
    g = r.random((gh, gw))
    yi = np.arange(h) / cell
    xi = np.arange(w) / cell
    y0 = np.floor(yi).astype(int)
    x0 = np.floor(xi).astype(int)
    fy = (yi - y0)[:, None]
    fx = (xi - x0)[None, :]
    fy = fy * fy * (3 - 2 * fy)
    fx = fx * fx * (3 - 2 * fx)
    a = g[y0][:, x0]
    b = g[y0][:, x0 + 1]
    c = g[y0 + 1][:, x0]
    d = g[y0 + 1][:, x0 + 1]
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def cloth_pattern(kind, colors, w_m, h_m, seed):
    X, Z = _grid(w_m, h_m)
    shape = X.shape
    r = _rng(seed)
    c = [np.array(col, dtype=np.float32) for col in colors]
    thread = 0.0011
    # Plain weave: alternate warp and weft crossings.
    wx = np.sin(2 * np.pi * X / thread)
    wz = np.sin(2 * np.pi * Z / thread)
    weave = 0.5 + 0.5 * wx * wz
    fleck = r.random(shape)
    slub = _smooth_noise(shape, 9, seed + 1)
    height = 0.5 * weave + 0.3 * slub
    if kind == "plain":
        t = 0.85 + 0.15 * weave + 0.12 * (slub - 0.5)
        rgb = c[0][None, None, :] * t[..., None]
        spark = (fleck > 0.985)[..., None] * (c[1] - c[0])[None, None, :]
        rgb = rgb + 0.6 * spark
    elif kind == "basket":
        cell = 0.007
        cx = np.floor(X / cell).astype(int)
        cz = np.floor(Z / cell).astype(int)
        horiz = (cx + cz) % 2 == 0
        along = np.where(horiz, Z, X)
        stripe = (np.floor(along / (cell / 4)).astype(int) % 2) == 0
        base = np.where(stripe[..., None], c[0], c[1])
        edge = np.minimum(np.abs((X / cell) % 1 - 0.5), np.abs((Z / cell) % 1 - 0.5))
        shade = 0.85 + 0.15 * weave + 0.08 * (slub - 0.5)
        shade *= np.where(edge > 0.44, 0.8, 1.0)
        rgb = base * shade[..., None]
        height = np.where(stripe, 0.7, 0.4) * (0.8 + 0.2 * weave)
    elif kind == "diamond":
        p = 0.016
        u = ((X + Z) / p) % 1.0
        v = ((X - Z) / p) % 1.0
        line = (np.minimum(np.abs(u - 0.5), np.abs(v - 0.5)) < 0.09)
        base = np.where(line[..., None], c[1], c[0])
        t = 0.88 + 0.12 * weave + 0.1 * (slub - 0.5)
        rgb = base * t[..., None]
        height = np.where(line, 0.8, 0.4) + 0.2 * weave
    elif kind == "sparkle":
        band = (np.floor(Z / 0.0016).astype(int) % 3 == 0)
        base = np.where(band[..., None], c[1], c[0])
        t = 0.85 + 0.15 * weave + 0.08 * (slub - 0.5)
        spark = 0.35 if len(c) < 3 else 0.6 * c[2][None, None, :]   # a third colour: tinted flecks
        rgb = base * t[..., None] + (fleck > 0.97)[..., None] * spark
    elif kind == "stripes":
        # linen with irregular horizontal bands (vintage tweed-era cloth)
        rows = np.floor(Z / 0.0022).astype(int)
        rr = _rng(seed + 5).random(rows.max() + 2)
        dark = rr[rows] > 0.8
        base = np.where(dark[..., None], c[1], c[0])
        t = 0.85 + 0.15 * weave + 0.12 * (slub - 0.5)
        rgb = base * t[..., None]
        height = np.where(dark, 0.7, 0.45) + 0.2 * weave
    elif kind == "perforated":
        pitch = 0.0075
        row = np.floor(Z / (pitch * 0.866)).astype(int)
        xs = X / pitch + 0.5 * (row % 2)
        zs = Z / (pitch * 0.866)
        dx = (xs % 1.0) - 0.5
        dz = ((zs % 1.0) - 0.5) * 0.866
        hole = np.sqrt(dx * dx + dz * dz) < 0.36
        rgb = np.where(hole[..., None], c[1], c[0])
        rgb = rgb * (0.92 + 0.08 * slub)[..., None]
        height = np.where(hole, 0.0, 1.0)
    elif kind == "herringbone":
        # twill whose diagonal turns every column: a woollen suit cloth
        col = 0.012
        cx = np.floor(X / col).astype(int)
        fx = X - cx * col
        u = np.where(cx % 2 == 0, fx + Z, col - fx + Z)
        rib = 0.5 + 0.5 * np.sin(2 * np.pi * u / 0.0026)
        seam = np.abs(fx / col - 0.5) > 0.47
        t = np.clip(rib ** 1.5 + 0.1 * (slub - 0.5), 0, 1)
        base = c[0][None, None, :] * (1 - t[..., None]) + c[1][None, None, :] * t[..., None]
        rgb = base * (0.9 + 0.1 * weave)[..., None] * np.where(seam, 0.85, 1.0)[..., None]
        height = 0.6 * rib + 0.2 * weave
    elif kind == "grid":
        # a plain ground crossed by a lattice of contrasting threads
        p = 0.0125
        line = ((np.abs((X / p) % 1 - 0.5) > 0.43) | (np.abs((Z / p) % 1 - 0.5) > 0.43))
        base = np.where(line[..., None], c[1], c[0])
        t = 0.87 + 0.13 * weave + 0.1 * (slub - 0.5)
        rgb = base * t[..., None]
        height = np.where(line, 0.8, 0.45) + 0.2 * weave
    elif kind == "mesh":
        gx = np.abs((X / 0.0018) % 1.0 - 0.5) < 0.18
        gz = np.abs((Z / 0.0018) % 1.0 - 0.5) < 0.18
        wire = gx | gz
        rgb = np.where(wire[..., None], c[0], c[1])
        rgb = rgb * (0.92 + 0.08 * slub)[..., None]
        height = wire.astype(np.float32)
    else:
        raise ValueError(kind)
    return rgb.astype(np.float32), height.astype(np.float32), X, Z


def speaker_shading(X, Z, speakers, strength, horns=()):
    """How much light the speakers behind a cloth swallow (1 = none)."""
    f = np.ones_like(X)
    for (sx, sz, rad) in speakers:
        d = np.sqrt((X - sx) ** 2 + (Z - sz) ** 2) / rad
        s = np.ones_like(d)
        s = np.where(d < 1.06, 0.86, s)                  # basket rim
        s = np.where(d < 0.98, 0.62, s)                  # surround
        s = np.where(d < 0.86, 0.74 + 0.1 * d, s)        # cone
        s = np.where(d < 0.3, 0.9, s)                    # dust cap
        s = np.where(d < 0.26, 0.84, s)
        f = np.minimum(f, s)
    for (hx, hz, hw, hh) in horns:
        inside = (np.abs(X - hx) < hw / 2) & (np.abs(Z - hz) < hh / 2)
        f = np.where(inside, np.minimum(f, 0.6), f)
    return 1.0 - strength * (1.0 - f)


def covering_pattern(kind, color, seed):
    """Tileable texture for a box-projected covering (tweed, carpet)."""
    size = 0.25
    X, Z = _grid(size, size, res=2048 / size)
    r = _rng(seed)
    c0 = np.array(color, dtype=np.float32)
    if kind == "tweed":
        # diagonal twill, lacquered and aged
        p = 0.011
        u = ((X + Z) / p) % 1.0
        diag = (0.5 + 0.5 * np.sin(2 * np.pi * u)) ** 3
        thread = 0.5 + 0.5 * np.sin(2 * np.pi * X / 0.0011) * np.sin(2 * np.pi * Z / 0.0011)
        dark = np.array([0.28, 0.17, 0.08], dtype=np.float32)
        t = 0.7 * diag + 0.15 * thread
        rgb = c0[None, None, :] * (1 - t[..., None]) + dark[None, None, :] * t[..., None]
        rgb *= (0.92 + 0.16 * r.random(X.shape))[..., None]
        height = 0.6 * diag + 0.4 * thread
    else:
        raise ValueError(kind)
    return rgb, height


# --------------------------------------------------------------------------
# Cabinets
#
# Speaker layouts per overlay set (x, z of the centre, radius), in metres,
# and the camera that frames the set.

SETS = {
    1: dict(speakers=[(-0.175, 0.545, 0.152), (0.175, 0.545, 0.152),
                      (-0.175, 0.245, 0.152), (0.175, 0.245, 0.152)],
            mic_speaker=1, target=(0.0, 0.10, 0.42), distance=3.30, azimuth=-20.0,
            elevation=9.0, lens=65.0),
    2: dict(speakers=[(-0.17, 0.27, 0.152), (0.17, 0.27, 0.152)],
            mic_speaker=1, target=(0.0, 0.08, 0.27), distance=2.94, azimuth=-20.0,
            elevation=10.0, lens=65.0),
    3: dict(speakers=[(0.0, 0.25, 0.152)],
            mic_speaker=0, target=(0.0, 0.06, 0.24), distance=2.45, azimuth=-20.0,
            elevation=10.0, lens=65.0),
    4: dict(speakers=[(-0.145, 0.235, 0.127), (0.145, 0.235, 0.127)],
            mic_speaker=1, target=(0.0, 0.06, 0.25), distance=2.56, azimuth=-20.0,
            elevation=10.0, lens=65.0),
    5: dict(speakers=[(-0.14, 0.455, 0.127), (0.14, 0.455, 0.127),
                      (-0.14, 0.185, 0.127), (0.14, 0.185, 0.127)],
            mic_speaker=1, target=(0.0, 0.07, 0.31), distance=2.83, azimuth=-20.0,
            elevation=10.0, lens=65.0),
    6: dict(speakers=[(-0.145, 0.495, 0.127), (0.145, 0.495, 0.127),
                      (-0.145, 0.215, 0.127), (0.145, 0.215, 0.127)],
            horns=[(0.0, 0.705, 0.2, 0.075)],
            mic_speaker=1, target=(0.0, 0.10, 0.43), distance=3.36, azimuth=-20.0,
            elevation=9.0, lens=65.0),
    7: dict(speakers=[(0.0, 0.37, 0.19)],
            mic_speaker=0, target=(0.0, 0.10, 0.40), distance=3.21, azimuth=-20.0,
            elevation=9.0, lens=65.0),
}

BLACK = (0.035, 0.035, 0.037)

# Each cabinet: overall box (width, height, depth, foot height), frame width
# around the grille, covering, grille cloth, trim. Boxes of one set may differ
# in size, but their speakers stay where the set puts them.
CABS = {
    # 4x12 cabinets
    # the classic: black, salt-and-pepper basket weave, white piping and plate
    "1960": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.045, tolex=BLACK,
                 cloth=("basket", [(0.78, 0.74, 0.66), (0.22, 0.18, 0.15)]),
                 piping=(0.9, 0.88, 0.82), corners="black", plate=("white", 0.0, 0.70, 0.16, 0.045)),
    # soft ivory mohair, a coffee herringbone, brass fittings
    "Angora": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.05, tolex=(0.87, 0.83, 0.74), covering="wool",
                   cloth=("herringbone", [(0.36, 0.26, 0.18), (0.2, 0.14, 0.1)]),
                   piping=(0.42, 0.28, 0.16), corners="brass", plate=("brass", 0.0, 0.70, 0.15, 0.032),
                   handle_metal="brass", side_handle="visible"),
    # black with a gold cloth, gold piping and plate, chrome corners
    "Eagle": dict(box=(0.76, 0.77, 0.36, 0.02), frame=0.045, tolex=BLACK,
                  cloth=("plain", [(0.56, 0.45, 0.25), (0.85, 0.75, 0.45)]),
                  piping=(0.85, 0.7, 0.35), corners="chrome", plate=("gold", 0.22, 0.70, 0.12, 0.035)),
    # oxblood covering, a slate-grey cloth with a charcoal lattice, chrome
    "Excel": dict(box=(0.77, 0.76, 0.36, 0.02), frame=0.045, tolex=(0.22, 0.035, 0.05), covering="croc",
                  cloth=("grid", [(0.4, 0.41, 0.44), (0.1, 0.1, 0.11)]),
                  piping=None, corners="chrome", plate=("chrome", 0.0, 0.705, 0.14, 0.035)),
    # bottle green, a dark green herringbone, cream piping, a brass plate
    "Green": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.045, tolex=(0.06, 0.2, 0.11),
                  cloth=("herringbone", [(0.22, 0.28, 0.2), (0.07, 0.09, 0.07)]),
                  piping=(0.92, 0.88, 0.76), corners="black", plate=("brass", 0.0, 0.70, 0.12, 0.03)),
    # a steel case in bronze hammertone, black steel mesh, steel fittings
    "Igor": dict(box=(0.76, 0.76, 0.38, 0.02), frame=0.055, tolex=(0.48, 0.36, 0.21), covering="hammertone",
                 cloth=("mesh", [(0.16, 0.16, 0.17), (0.02, 0.02, 0.02)]),
                 piping=None, corners="steel", plate=("steel", -0.2, 0.71, 0.16, 0.03),
                 handle_metal="steel", side_handle="visible"),
    # big and rough: dark brown reptile covering, rust-red cloth, black fittings
    "Ogre": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.05, tolex=(0.22, 0.14, 0.08), covering="croc",
                 cloth=("basket", [(0.5, 0.2, 0.1), (0.28, 0.1, 0.06)]),
                 piping=None, corners="black", plate=("black", -0.22, 0.70, 0.12, 0.035),
                 handle_metal="black", side_handle="visible"),
    # the biggest box: black, dark grey cloth, red piping, chrome plate
    "Oversize": dict(box=(0.80, 0.84, 0.40, 0.02), frame=0.05, tolex=BLACK,
                     cloth=("plain", [(0.22, 0.22, 0.23), (0.5, 0.5, 0.5)]),
                     piping=(0.8, 0.1, 0.08), corners="black", plate=("chrome", 0.0, 0.775, 0.16, 0.04)),
    # polished silver covering, midnight-blue sparkle cloth, chrome
    "Sterling": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.045, tolex=(0.6, 0.61, 0.64),
                     cloth=("sparkle", [(0.1, 0.12, 0.26), (0.2, 0.24, 0.42)]),
                     piping=(0.92, 0.92, 0.94), corners="chrome", plate=("chrome", 0.0, 0.70, 0.2, 0.03),
                     tolex_metal=0.75),
    # bright orange, a wheat basket weave in a black inner frame
    "Tangerine": dict(box=(0.76, 0.76, 0.36, 0.02), frame=0.06, tolex=(0.93, 0.42, 0.06),
                      cloth=("basket", [(0.86, 0.78, 0.62), (0.45, 0.36, 0.25)]),
                      piping=None, corners="black", plate=None, inner_frame=(0.05, 0.05, 0.05)),
    # 2x12 cabinets
    # black on black with red piping and a chrome plate
    "Damien": dict(box=(0.72, 0.50, 0.28, 0.02), frame=0.045, tolex=BLACK,
                   cloth=("plain", [(0.04, 0.04, 0.04), (0.25, 0.25, 0.25)]),
                   piping=(0.7, 0.08, 0.06), corners="black", plate=("chrome", 0.0, 0.455, 0.12, 0.03)),
    # crimson reptile covering, salt-and-pepper cloth, chrome corners, a white strap
    "Genzie": dict(box=(0.74, 0.52, 0.30, 0.02), frame=0.05, tolex=(0.52, 0.07, 0.09), covering="croc",
                   cloth=("basket", [(0.55, 0.55, 0.55), (0.14, 0.14, 0.15)]),
                   piping=None, corners="chrome", plate=("chrome", 0.2, 0.47, 0.1, 0.025),
                   strap=(0.85, 0.83, 0.78)),
    # combos (open back)
    # black, a bright silver mesh and a brushed front panel
    "Chordal": dict(box=(0.76, 0.63, 0.28, 0.02), frame=0.04, tolex=BLACK,
                    cloth=("mesh", [(0.72, 0.72, 0.72), (0.08, 0.08, 0.08)]),
                    piping=None, corners="chrome",
                    panel=dict(height=0.1, color=(0.72, 0.73, 0.74), metal=0.9, knobs=10,
                               knob="black", where="front"), plate=None),
    # brown-black, a diamond-pattern cloth, a copper panel on top, gold plate
    "Top Boost": dict(box=(0.74, 0.58, 0.27, 0.02), frame=0.05, tolex=(0.07, 0.06, 0.055),
                      cloth=("diamond", [(0.28, 0.17, 0.1), (0.6, 0.45, 0.28)]),
                      piping=(0.85, 0.8, 0.68), corners="chrome",
                      panel=dict(height=0.0, color=(0.75, 0.45, 0.22), metal=0.9, knobs=6,
                                 knob="cream", where="top"),
                      plate=("gold", 0.0, 0.475, 0.1, 0.03), top_handles=1),
    # royal blue, a midnight cloth flecked with gold, brass panel and corners
    "Zodiac": dict(box=(0.72, 0.61, 0.27, 0.02), frame=0.045, tolex=(0.1, 0.15, 0.32),
                   cloth=("sparkle", [(0.08, 0.08, 0.14), (0.15, 0.15, 0.26), (0.95, 0.76, 0.32)]),
                   piping=(0.9, 0.88, 0.8), corners="brass",
                   panel=dict(height=0.09, color=(0.78, 0.62, 0.34), metal=0.9, knobs=8,
                              knob="black", where="front"), plate=None, handle_metal="brass"),
    # black with a black control panel over a silver sparkle cloth
    "Blackface": dict(box=(0.60, 0.53, 0.24, 0.02), frame=0.04, tolex=BLACK,
                      cloth=("sparkle", [(0.7, 0.72, 0.75), (0.28, 0.3, 0.36)]),
                      piping=None, corners=None,
                      panel=dict(height=0.085, color=(0.03, 0.03, 0.03), metal=0.2, knobs=6,
                                 knob="black", where="front"),
                      plate=("chrome", -0.18, 0.39, 0.09, 0.025)),
    # cream covering, red cloth, brown panel and piping
    "Dazed": dict(box=(0.64, 0.55, 0.25, 0.02), frame=0.045, tolex=(0.83, 0.79, 0.68),
                  cloth=("plain", [(0.36, 0.08, 0.07), (0.6, 0.3, 0.25)]),
                  piping=(0.25, 0.16, 0.1), corners=None,
                  panel=dict(height=0.08, color=(0.24, 0.16, 0.1), metal=0.1, knobs=5,
                             knob="chrome", where="front"), plate=None),
    # lacquered tweed, striped oxblood linen, chrome panel on top
    "Tweed": dict(box=(0.60, 0.64, 0.26, 0.02), frame=0.035, tolex=(0.8, 0.62, 0.34),
                  cloth=("stripes", [(0.42, 0.26, 0.17), (0.34, 0.17, 0.11)]),
                  piping=None, corners=None, covering="tweed",
                  panel=dict(height=0.0, color=(0.8, 0.8, 0.8), metal=1.0, knobs=8,
                             knob="chicken", where="top"),
                  plate=None, top_handles=1),
    # black carpet, a perforated steel grille with a horn, casters
    "Manatee": dict(box=(0.60, 0.80, 0.45, 0.04), frame=0.03, tolex=(0.05, 0.05, 0.05),
                    cloth=("perforated", [(0.2, 0.2, 0.21), (0.008, 0.008, 0.008)]),
                    piping=None, corners="chrome", covering="carpet", metal_grille=True,
                    plate=("chrome", 0.0, 0.77, 0.14, 0.025), casters=True),
    # blue, a pale silver cloth, white piping
    "Motown": dict(box=(0.60, 0.74, 0.40, 0.02), frame=0.05, tolex=(0.08, 0.12, 0.3),
                   cloth=("plain", [(0.62, 0.64, 0.68), (0.85, 0.85, 0.9)]),
                   piping=(0.9, 0.9, 0.9), corners="chrome", plate=("chrome", 0.0, 0.66, 0.12, 0.03)),
}


def corner_material(kind):
    if kind == "chrome":
        return mat_plain("corner_chrome", (0.8, 0.8, 0.82), rough=0.12, metal=1.0)
    if kind == "brass":
        return mat_plain("corner_brass", (0.78, 0.6, 0.32), rough=0.22, metal=1.0)
    if kind == "steel":
        return mat_grain("corner_steel", (0.55, 0.56, 0.58), rough=0.35, metal=1.0,
                         scale=300, strength=0.1)
    return mat_plain("corner_black", (0.03, 0.03, 0.03), rough=0.35, spec=0.6)


def build_cabinet(name):
    spec = CABS[name]
    sset = SETS[cat.OVERLAY_SET[name]]
    W, H, D, foot = spec["box"]
    x0, x1 = -W / 2, W / 2
    z0, z1 = foot, foot + H
    seed = sum(ord(ch) for ch in name)
    objs = []

    # Covering
    cover = spec.get("covering")
    if cover == "tweed":
        rgb, hgt = covering_pattern("tweed", spec["tolex"], seed)
        tol = mat_image("tweed", np_image("tweed_c", rgb), np_image("tweed_h", hgt[..., None].repeat(3, 2), True),
                        rough=0.35, sheen=0.0, bump_strength=0.25, projection="BOX",
                        map_scale=4.0, coat=0.6)
    elif cover == "carpet":
        tol = mat_grain("carpet", spec["tolex"], rough=0.95, scale=1400, strength=0.6,
                        variation=0.25, kind="carpet")
    elif cover == "wool":
        # long soft pile, lighter at the tips
        tol = mat_grain("wool", spec["tolex"], rough=1.0, scale=500, strength=1.0,
                        variation=0.3, kind="carpet")
    elif cover == "croc":
        # embossed reptile grain: large scales, glossy lacquer
        tol = mat_grain("croc", spec["tolex"], rough=0.38, scale=110, strength=0.8,
                        variation=0.2, coat=0.35)
    elif cover == "hammertone":
        # hammered metallic paint over a steel case
        tol = mat_grain("hammertone", spec["tolex"], rough=0.33, metal=0.75, scale=140,
                        strength=0.55, variation=0.1, kind="hammer")
    else:
        tol = mat_grain("tolex", spec["tolex"], rough=0.42, scale=900, strength=0.3,
                        metal=spec.get("tolex_metal", 0.0))
    objs.append(box("body", x0, x1, 0.0, D, z0, z1, tol, bevel=0.014))

    # Front: grille area and control panel
    panel = spec.get("panel")
    panel_h = panel["height"] if panel and panel["where"] == "front" else 0.0
    fr = spec["frame"]
    gx0, gx1 = x0 + fr, x1 - fr
    gz0, gz1 = z0 + fr, z1 - fr - (panel_h + (0.01 if panel_h else 0.0))
    recess = 0.0
    kind, colors = spec["cloth"]
    rgb, hgt, X, Z = cloth_pattern(kind, colors, gx1 - gx0, gz1 - gz0, seed)
    spk = [(sx - gx0, sz - gz0, r) for (sx, sz, r) in sset["speakers"]]
    horns = [(hx - gx0, hz - gz0, hw, hh) for (hx, hz, hw, hh) in sset.get("horns", [])]
    lum = float(np.mean(colors[0]))
    strength = 0.35 if lum > 0.3 else 0.7
    if kind == "perforated":
        strength = 0.0
    rgb = rgb * speaker_shading(X, Z, spk, strength, horns)[..., None]
    if kind == "perforated":
        # through the holes: the cones, lit a little from the front
        through = speaker_shading(X, Z, spk, 1.0, horns)
        holes = hgt < 0.5
        cone = np.where(through < 0.99, 0.03 + 0.16 * through, 0.02)
        rgb = np.where(holes[..., None], np.stack([cone] * 3, -1), rgb)
    if spec.get("metal_grille"):
        cloth = mat_image("grille", np_image("grille_c", rgb), np_image("grille_h", np.stack([hgt] * 3, -1), True),
                          rough=0.45, metal=0.6, sheen=0.0, bump_strength=0.6)
    else:
        cloth = mat_image("cloth", np_image("cloth_c", rgb), np_image("cloth_h", np.stack([hgt] * 3, -1), True),
                          rough=0.85, sheen=0.8, bump_strength=0.35)
    objs.append(plane_front("grille", gx0, gx1, gz0, gz1, -0.0015, cloth))

    if spec.get("inner_frame"):
        m = mat_plain("inner", spec["inner_frame"], rough=0.5)
        t = 0.012
        for (a, b, c, d) in ((gx0 - t, gx1 + t, gz1, gz1 + t), (gx0 - t, gx1 + t, gz0 - t, gz0),
                             (gx0 - t, gx0, gz0, gz1), (gx1, gx1 + t, gz0, gz1)):
            objs.append(box("inner", a, b, -0.003, 0.01, c, d, m, bevel=0.003))
    if spec.get("edge_band"):
        m = mat_plain("band", spec["edge_band"], rough=0.5)
        t = 0.008
        for (a, b, c, d) in ((gx0 - t, gx1 + t, gz1, gz1 + t), (gx0 - t, gx1 + t, gz0 - t, gz0),
                             (gx0 - t, gx0, gz0, gz1), (gx1, gx1 + t, gz0, gz1)):
            objs.append(box("band", a, b, -0.002, 0.01, c, d, m, bevel=0.002))

    if spec.get("piping"):
        pm = mat_plain("piping", spec["piping"], rough=0.35, spec=0.6)
        pr = 0.0045
        y = -0.001
        corners = [(gx0, gz0), (gx1, gz0), (gx1, gz1), (gx0, gz1)]
        for i in range(4):
            a, b = corners[i], corners[(i + 1) % 4]
            objs.append(cylinder("pipe", (a[0], y, a[1]), (b[0], y, b[1]), pr, mat=pm, segs=12))
            objs.append(sphere("pipec", (a[0], y, a[1]), pr, pm, segs=12))

    if panel:
        pm = mat_plain("panel", panel["color"], rough=0.3, metal=panel["metal"])
        knob_mat = {
            "black": mat_plain("knob", (0.03, 0.03, 0.03), rough=0.3),
            "chrome": mat_plain("knob", (0.8, 0.8, 0.82), rough=0.12, metal=1.0),
            "cream": mat_plain("knob", (0.85, 0.8, 0.68), rough=0.3),
            "chicken": mat_plain("knob", (0.6, 0.12, 0.08), rough=0.3),
        }[panel["knob"]]
        cap = mat_plain("knobcap", (0.85, 0.85, 0.86), rough=0.15, metal=1.0)
        n = panel["knobs"]
        if panel["where"] == "front":
            pz0, pz1 = gz1 + 0.01, z1 - fr * 0.6
            objs.append(box("panel", x0 + fr * 0.6, x1 - fr * 0.6, -0.004, 0.02, pz0, pz1, pm, bevel=0.003))
            pzc = (pz0 + pz1) / 2
            span = (x1 - x0) - 2 * fr - 0.16
            for i in range(n):
                kx = x0 + fr + 0.12 + span * i / max(1, n - 1)
                objs.append(cylinder("knob", (kx, -0.004, pzc), (kx, -0.024, pzc), 0.013, 0.012,
                                     mat=knob_mat, segs=24))
                objs.append(cylinder("knobcap", (kx, -0.024, pzc), (kx, -0.026, pzc), 0.008, mat=cap, segs=24))
            # input jacks and a pilot jewel
            jm = mat_plain("jack", (0.8, 0.8, 0.8), rough=0.15, metal=1.0)
            for j in range(2):
                jx = x0 + fr + 0.04 + 0.03 * j
                objs.append(cylinder("jack", (jx, -0.004, pzc), (jx, -0.012, pzc), 0.008, mat=jm, segs=20))
            jewel = mat_plain("jewel", (0.9, 0.1, 0.05), rough=0.1, emission=(1.0, 0.15, 0.05),
                              emission_strength=6.0)
            objs.append(sphere("jewel", (x1 - fr - 0.035, -0.008, pzc), 0.009, jewel))
        else:
            # top-mounted panel facing up, toward the back of the cabinet
            py0, py1 = D * 0.45, D - 0.03
            objs.append(box("panel", x0 + 0.05, x1 - 0.05, py0, py1, z1 - 0.004, z1 + 0.002, pm, bevel=0.002))
            span = (x1 - x0) - 0.3
            for i in range(n):
                kx = x0 + 0.15 + span * i / max(1, n - 1)
                ky = (py0 + py1) / 2
                objs.append(cylinder("knob", (kx, ky, z1), (kx, ky, z1 + 0.02), 0.013, 0.011,
                                     mat=knob_mat, segs=24))

    # Corners, feet, handles, plate
    if spec.get("corners"):
        cm = corner_material(spec["corners"])
        s = 0.052
        for cx in (x0, x1):
            for cz in (z0, z1):
                for cy in (0.0, D):
                    bx0 = cx - 0.002 if cx == x0 else cx - s
                    bx1 = cx + s if cx == x0 else cx + 0.002
                    by0 = cy - 0.002 if cy == 0.0 else cy - s
                    by1 = cy + s if cy == 0.0 else cy + 0.002
                    bz0 = cz - 0.002 if cz == z0 else cz - s
                    bz1 = cz + s if cz == z0 else cz + 0.002
                    objs.append(box("corner", bx0, bx1, by0, by1, bz0, bz1, cm, bevel=0.008))
    rubber = mat_plain("rubber", (0.02, 0.02, 0.02), rough=0.7)
    if spec.get("casters"):
        wm = mat_plain("wheel", (0.05, 0.05, 0.05), rough=0.4)
        for fx in (x0 + 0.06, x1 - 0.06):
            for fy in (0.06, D - 0.06):
                objs.append(cylinder("wheel", (fx - 0.012, fy, 0.022), (fx + 0.012, fy, 0.022), 0.022,
                                     mat=wm, segs=24))
    else:
        for fx in (x0 + 0.05, x1 - 0.05):
            for fy in (0.05, D - 0.05):
                objs.append(cylinder("foot", (fx, fy, 0.0), (fx, fy, foot), 0.022, 0.025,
                                     mat=rubber, segs=24))
    hm = {
        "chrome": lambda: mat_plain("handle", (0.8, 0.8, 0.82), rough=0.2, metal=1.0),
        "brass": lambda: mat_plain("handle", (0.78, 0.6, 0.32), rough=0.22, metal=1.0),
        "black": lambda: mat_plain("handle", (0.03, 0.03, 0.03), rough=0.35, spec=0.6),
        "steel": lambda: mat_plain("handle", (0.55, 0.56, 0.58), rough=0.4, metal=1.0),
    }[spec.get("handle_metal", "chrome")]()
    leather = mat_grain("leather", (0.04, 0.035, 0.03), rough=0.45, scale=600, strength=0.3)
    if H > 0.6:
        # recessed side handle on the visible (left) side
        hz = z0 + H * 0.62
        objs.append(box("dish", x0 - 0.003, x0 + 0.002, D * 0.5 - 0.1, D * 0.5 + 0.1, hz - 0.045, hz + 0.045,
                        hm, bevel=0.01))
        objs.append(cylinder("bar", (x0 - 0.012, D * 0.5 - 0.07, hz + 0.02), (x0 - 0.012, D * 0.5 + 0.07, hz + 0.02),
                             0.006, mat=hm, segs=16))
    if spec.get("side_handle") == "visible":
        # the same handle on the side the camera sees
        hz = z0 + H * 0.62
        objs.append(box("dish_r", x1 - 0.002, x1 + 0.003, D * 0.5 - 0.1, D * 0.5 + 0.1, hz - 0.045,
                        hz + 0.045, hm, bevel=0.01))
        objs.append(cylinder("bar_r", (x1 + 0.012, D * 0.5 - 0.07, hz + 0.02),
                             (x1 + 0.012, D * 0.5 + 0.07, hz + 0.02), 0.006, mat=hm, segs=16))
    nh = spec.get("top_handles", 1 if H <= 0.66 else 0)
    strap = leather
    if spec.get("strap"):
        strap = mat_grain("strap", spec["strap"], rough=0.45, scale=600, strength=0.3)
    for i in range(nh):
        hx = (i - (nh - 1) / 2) * 0.22
        pts = [(hx - 0.08, D * 0.5, z1 + 0.004), (hx - 0.06, D * 0.5, z1 + 0.035),
               (hx + 0.06, D * 0.5, z1 + 0.035), (hx + 0.08, D * 0.5, z1 + 0.004)]
        objs.append(tube("strap", pts, 0.008, strap))
        for e in (-0.085, 0.085):
            objs.append(box("strapcap", hx + e - 0.016, hx + e + 0.016, D * 0.5 - 0.018, D * 0.5 + 0.018,
                            z1 - 0.001, z1 + 0.006, hm, bevel=0.003))
    if spec.get("plate"):
        kind, px, pz, pw, ph = spec["plate"]
        pmat = {
            "white": mat_plain("plate", (0.9, 0.88, 0.82), rough=0.3),
            "gold": mat_plain("plate", (0.85, 0.66, 0.3), rough=0.2, metal=1.0),
            "chrome": mat_plain("plate", (0.82, 0.82, 0.84), rough=0.12, metal=1.0),
            "brass": mat_plain("plate", (0.78, 0.6, 0.32), rough=0.25, metal=1.0),
            "black": mat_plain("plate", (0.02, 0.02, 0.022), rough=0.15, spec=0.7),
            "steel": mat_grain("plate", (0.6, 0.61, 0.63), rough=0.4, metal=1.0, scale=300, strength=0.1),
        }[kind]
        objs.append(box("plate", px - pw / 2, px + pw / 2, -0.006, -0.001, pz - ph / 2, pz + ph / 2,
                        pmat, bevel=0.004))
    return objs


# --------------------------------------------------------------------------
# Studio


def rug_pattern(w_m, h_m):
    """A worn oriental-style rug: borders, a field of lozenges, wool pile."""
    res = 400.0
    X, Z = _grid(w_m, h_m, res=res)
    u = np.minimum(X, w_m - X)
    v = np.minimum(Z, h_m - Z)
    edge = np.minimum(u, v)
    red = np.array([0.2, 0.07, 0.055]); navy = np.array([0.07, 0.08, 0.12])
    cream = np.array([0.36, 0.3, 0.22]); rust = np.array([0.3, 0.13, 0.07])
    rgb = np.zeros(X.shape + (3,)) + red
    band = lambda a, b: ((edge >= a) & (edge < b))[..., None]
    rgb = np.where(band(0.0, 0.03), navy, rgb)
    rgb = np.where(band(0.03, 0.045), cream, rgb)
    rgb = np.where(band(0.045, 0.16), navy, rgb)
    # small repeating motif in the border
    m = ((np.abs(((X + Z) / 0.09) % 1 - 0.5) < 0.12) | (np.abs(((X - Z) / 0.09) % 1 - 0.5) < 0.12))
    rgb = np.where((band(0.06, 0.145)[..., 0] & m)[..., None], rust, rgb)
    rgb = np.where(band(0.16, 0.175), cream, rgb)
    # lozenges in the field
    fu = (X / 0.32) % 1 - 0.5
    fv = (Z / 0.24) % 1 - 0.5
    loz = (np.abs(fu) / 0.5 + np.abs(fv) / 0.5)
    field = (edge >= 0.175)
    rgb = np.where((field & (loz < 0.55) & (loz > 0.42))[..., None], navy, rgb)
    rgb = np.where((field & (loz < 0.25))[..., None], rust, rgb)
    rgb = np.where((field & (loz < 0.1))[..., None], cream, rgb)
    wear = _smooth_noise(X.shape, 60, 3)
    pile = _rng(4).random(X.shape)
    rgb = rgb * (0.8 + 0.25 * wear + 0.12 * pile)[..., None]
    return rgb.astype(np.float32), (0.5 + 0.5 * pile).astype(np.float32)


def rug_object(x0, x1, y0, y1, h, mat):
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new()
    vs = [bm.verts.new((x0, y0, h)), bm.verts.new((x1, y0, h)),
          bm.verts.new((x1, y1, h)), bm.verts.new((x0, y1, h))]
    f = bm.faces.new(vs)
    for loop in f.loops:
        co = loop.vert.co
        loop[uv].uv = ((co.x - x0) / (x1 - x0), (co.y - y0) / (y1 - y0))
    obj = mesh_object("rug", bm, mat)
    m = obj.modifiers.new("solid", "SOLIDIFY")
    m.thickness = h
    return obj


def build_studio():
    # plank floor
    floor = bpy.data.materials.new("floor")
    floor["proxy"] = (0.3, 0.18, 0.1)
    nt, b = _nodes(floor)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    brick = nt.nodes.new("ShaderNodeTexBrick")
    brick.offset = 0.37
    brick.offset_frequency = 1
    brick.inputs["Color1"].default_value = srgb((0.36, 0.22, 0.12))
    brick.inputs["Color2"].default_value = srgb((0.28, 0.16, 0.09))
    brick.inputs["Mortar"].default_value = srgb((0.08, 0.05, 0.03))
    brick.inputs["Scale"].default_value = 1.0
    brick.inputs["Mortar Size"].default_value = 0.0015
    brick.inputs["Brick Width"].default_value = 1.6
    brick.inputs["Row Height"].default_value = 0.14
    nt.links.new(tc.outputs["Object"], brick.inputs["Vector"])
    wave = nt.nodes.new("ShaderNodeTexWave")
    wave.wave_type = "BANDS"
    wave.bands_direction = "Y"
    wave.inputs["Scale"].default_value = 6.0
    wave.inputs["Distortion"].default_value = 9.0
    wave.inputs["Detail"].default_value = 6.0
    nt.links.new(tc.outputs["Object"], wave.inputs["Vector"])
    grain = nt.nodes.new("ShaderNodeMapRange")
    grain.inputs["To Min"].default_value = 0.78
    grain.inputs["To Max"].default_value = 1.05
    nt.links.new(wave.outputs["Fac"], grain.inputs["Value"])
    mul = nt.nodes.new("ShaderNodeMixRGB")
    mul.blend_type = "MULTIPLY"
    mul.inputs["Fac"].default_value = 1.0
    nt.links.new(brick.outputs["Color"], mul.inputs["Color1"])
    comb = nt.nodes.new("ShaderNodeCombineColor")
    for i in range(3):
        nt.links.new(grain.outputs["Result"], comb.inputs[i])
    nt.links.new(comb.outputs["Color"], mul.inputs["Color2"])
    nt.links.new(mul.outputs["Color"], b.inputs["Base Color"])
    b.inputs["Roughness"].default_value = 0.32
    b.inputs["Clearcoat"].default_value = 0.3
    b.inputs["Clearcoat Roughness"].default_value = 0.2
    bump = nt.nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.2
    nt.links.new(brick.outputs["Fac"], bump.inputs["Height"])
    nt.links.new(bump.outputs["Normal"], b.inputs["Normal"])
    objs = [box("floor", -4.0, 4.0, -5.0, 1.0, -0.05, 0.0, floor)]

    # a rug under the cabinet
    rgb, hgt = rug_pattern(2.3, 2.25)
    rug = mat_image("rug", np_image("rug_c", rgb), np_image("rug_h", np.stack([hgt] * 3, -1), True),
                    rough=0.95, sheen=1.0, bump_strength=0.4)
    objs.append(rug_object(-1.1, 1.2, -1.5, 0.75, 0.008, rug))

    # wall: painted plaster with fabric acoustic panels
    wall = mat_grain("wall", (0.2, 0.2, 0.21), rough=0.85, scale=120, strength=0.08, variation=0.05)
    objs.append(box("wall", -4.0, 4.0, 0.95, 1.05, 0.0, 3.0, wall))
    fabric = mat_grain("panelfabric", (0.24, 0.27, 0.31), rough=0.95, scale=1800, strength=0.3,
                       variation=0.1, kind="carpet")
    for px in (-1.55, -0.75, 0.05, 0.85, 1.65):
        objs.append(box("acoustic", px - 0.37, px + 0.37, 0.88, 0.95, 0.95, 2.15, fabric, bevel=0.02))
    wood = mat_grain("slats", (0.45, 0.3, 0.18), rough=0.5, scale=200, strength=0.05)
    for i in range(14):
        sx = -1.95 + 0.055 * i
        objs.append(box("slat", sx, sx + 0.04, 0.90, 0.95, 0.1, 0.9, wood, bevel=0.004))

    world = bpy.data.worlds.new("world") if not bpy.data.worlds else bpy.data.worlds[0]
    bpy.context.scene.world = world
    world.use_nodes = True
    bg = world.node_tree.nodes.get("Background")
    bg.inputs["Color"].default_value = srgb((0.12, 0.12, 0.13))
    bg.inputs["Strength"].default_value = 0.35
    return objs


def add_area(name, loc, target, size, energy, color=(1, 1, 1), shape="RECTANGLE", size_y=None):
    li = bpy.data.lights.new(name, "AREA")
    li.shape = shape
    li.size = size
    li.size_y = size_y or size
    li.energy = energy
    li.color = color[:3]
    obj = bpy.data.objects.new(name, li)
    obj.location = loc
    d = Vector(target) - Vector(loc)
    obj.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    return link(obj)


def add_spot(name, loc, target, energy, angle, blend, color=(1, 1, 1), radius=0.1):
    li = bpy.data.lights.new(name, "SPOT")
    li.energy = energy
    li.spot_size = math.radians(angle)
    li.spot_blend = blend
    li.shadow_soft_size = radius
    li.color = color[:3]
    obj = bpy.data.objects.new(name, li)
    obj.location = loc
    d = Vector(target) - Vector(loc)
    obj.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    return link(obj)


def build_lights(zc):
    add_area("key", (1.6, -2.0, 2.3), (0.0, 0.0, zc), 1.2, 450, (1.0, 0.94, 0.86))
    add_area("fill", (-2.3, -1.5, 1.2), (0.0, 0.0, zc), 2.0, 70, (0.82, 0.88, 1.0))
    add_area("rim", (-0.9, 0.6, 2.3), (0.0, 0.2, zc), 0.8, 180, (1.0, 0.97, 0.92))
    add_spot("wallwash", (0.2, -0.6, 2.8), (0.15, 0.95, 1.2), 900, 55, 1.0, (1.0, 0.82, 0.6), 0.2)


def build_camera(sset):
    cam = bpy.data.cameras.new("camera")
    cam.lens = sset["lens"]
    cam.sensor_fit = "HORIZONTAL"
    cam.sensor_width = 36.0
    cam.dof.use_dof = True
    cam.dof.aperture_fstop = 5.6
    obj = bpy.data.objects.new("camera", cam)
    link(obj)
    t = Vector(sset["target"])
    az, el, dist = math.radians(sset["azimuth"]), math.radians(sset["elevation"]), sset["distance"]
    obj.location = t + Vector((-math.sin(az) * math.cos(el), -math.cos(az) * math.cos(el), math.sin(el))) * dist
    obj.rotation_euler = (t - obj.location).to_track_quat("-Z", "Y").to_euler()
    cam.dof.focus_distance = (obj.location - Vector((t.x, 0.0, t.z))).length
    bpy.context.scene.camera = obj
    return obj


# --------------------------------------------------------------------------
# Microphones. Each is built with its acoustic front at the origin, aimed
# along +y (toward the cabinet). Returns the parts, the point where the stand
# holds it, the point where the cable leaves it, and whether it stands upright
# (side-address) or lies along the aiming axis (end-address).


def mic_materials():
    return dict(
        black=mat_plain("m_black", (0.025, 0.025, 0.027), rough=0.28, spec=0.6),
        satin=mat_grain("m_satin", (0.72, 0.72, 0.7), rough=0.28, metal=1.0, scale=2000, strength=0.05),
        chrome=mat_plain("m_chrome", (0.86, 0.86, 0.88), rough=0.08, metal=1.0),
        gold=mat_plain("m_gold", (0.9, 0.72, 0.4), rough=0.2, metal=1.0),
        mesh_dark=mat_mesh_grille("m_mesh_dark", (0.32, 0.32, 0.33)),
        mesh_black=mat_mesh_grille("m_mesh_black", (0.08, 0.08, 0.08), metal=0.5),
        mesh_silver=mat_mesh_grille("m_mesh_silver", (0.8, 0.8, 0.8), rough=0.25),
        plastic=mat_plain("m_plastic", (0.05, 0.05, 0.055), rough=0.5),
        grey=mat_plain("m_grey", (0.33, 0.34, 0.36), rough=0.45),
        stand=mat_plain("m_stand", (0.02, 0.02, 0.02), rough=0.35, spec=0.5),
        cable=mat_plain("m_cable", (0.015, 0.015, 0.015), rough=0.45),
        rubber=mat_plain("m_rubber", (0.03, 0.03, 0.03), rough=0.8),
    )


def mic_parts(kind, M):
    P = []
    if kind == "57":
        P.append(sphere("grille_tip", (0, -0.012, 0), 0.0165, M["mesh_dark"], scale=(1, 0.75, 1)))
        P.append(cylinder("grille", (0, -0.012, 0), (0, -0.045, 0), 0.0165, 0.0155, M["mesh_dark"]))
        P.append(cylinder("ring", (0, -0.045, 0), (0, -0.052, 0), 0.0162, 0.0158, M["black"]))
        P.append(cylinder("body", (0, -0.052, 0), (0, -0.158, 0), 0.0142, 0.0118, M["black"]))
        P.append(cylinder("xlr", (0, -0.158, 0), (0, -0.166, 0), 0.0118, 0.011, M["chrome"]))
        return P, Vector((0, -0.12, 0)), Vector((0, -0.166, 0)), False, 0.0, 0.0165
    if kind == "421":
        P.append(cylinder("basket", (0, -0.004, 0), (0, -0.075, 0), 0.0225, 0.0225, M["mesh_black"]))
        P.append(cylinder("face", (0, 0.0, 0), (0, -0.004, 0), 0.0205, 0.0225, M["black"]))
        for i in range(6):
            yy = -0.012 - 0.011 * i
            P.append(cylinder("rib", (0, yy, 0), (0, yy - 0.002, 0), 0.0232, mat=M["black"], segs=32))
        P.append(cylinder("body", (0, -0.075, 0), (0, -0.205, 0), 0.0225, 0.0135, M["black"]))
        P.append(cylinder("switch", (0, -0.19, 0), (0, -0.20, 0), 0.0145, mat=M["grey"]))
        P.append(cylinder("xlr", (0, -0.205, 0), (0, -0.213, 0), 0.013, mat=M["chrome"]))
        P.append(box("clip", -0.012, 0.012, -0.16, -0.13, -0.04, -0.015, M["grey"], bevel=0.004))
        return P, Vector((0, -0.145, -0.03)), Vector((0, -0.213, 0)), False, 0.0, 0.0225
    if kind == "545":
        P.append(sphere("grille", (0, -0.02, 0), 0.021, M["mesh_black"], scale=(1, 1.1, 1)))
        P.append(cylinder("collar", (0, -0.035, 0), (0, -0.048, 0), 0.019, 0.0175, M["chrome"]))
        P.append(cylinder("body", (0, -0.048, 0), (0, -0.17, 0), 0.0175, 0.0105, M["chrome"]))
        P.append(cylinder("xlr", (0, -0.17, 0), (0, -0.178, 0), 0.0105, mat=M["black"]))
        return P, Vector((0, -0.12, 0)), Vector((0, -0.178, 0)), False, 0.0, 0.021
    if kind == "i5":
        P.append(cylinder("grille", (0, 0.0, 0), (0, -0.038, 0), 0.0185, 0.0185, M["mesh_black"]))
        P.append(cylinder("face", (0, 0.001, 0), (0, 0.0, 0), 0.0175, 0.0185, M["mesh_black"]))
        P.append(cylinder("ring", (0, -0.038, 0), (0, -0.043, 0), 0.019, mat=M["grey"]))
        P.append(cylinder("body", (0, -0.043, 0), (0, -0.152, 0), 0.0175, 0.0128, M["plastic"]))
        P.append(cylinder("xlr", (0, -0.152, 0), (0, -0.16, 0), 0.0128, mat=M["chrome"]))
        return P, Vector((0, -0.115, 0)), Vector((0, -0.16, 0)), False, 0.0, 0.0185
    if kind == "Reference":
        P.append(cylinder("tip", (0, 0.0, 0), (0, -0.012, 0), 0.0062, mat=M["mesh_dark"]))
        P.append(cylinder("neck", (0, -0.012, 0), (0, -0.07, 0), 0.0062, 0.0095, M["satin"]))
        P.append(cylinder("body", (0, -0.07, 0), (0, -0.2, 0), 0.0095, mat=M["satin"]))
        P.append(cylinder("xlr", (0, -0.2, 0), (0, -0.208, 0), 0.0095, mat=M["black"]))
        return P, Vector((0, -0.15, 0)), Vector((0, -0.208, 0)), False, 0.0, 0.0095
    if kind == "121":
        # ribbon: flat bar, windows front and back, standing upright
        P.append(box("body", -0.018, 0.018, -0.011, 0.011, -0.11, 0.05, M["satin"], bevel=0.006))
        P.append(box("window_f", -0.0145, 0.0145, 0.008, 0.0115, -0.035, 0.035, M["mesh_dark"], bevel=0.002))
        P.append(box("window_b", -0.0145, 0.0145, -0.0115, -0.008, -0.035, 0.035, M["mesh_dark"], bevel=0.002))
        P.append(cylinder("xlr", (0, 0, -0.11), (0, 0, -0.122), 0.009, mat=M["black"]))
        P.append(box("yoke", -0.024, 0.024, -0.004, 0.004, -0.13, -0.122, M["black"], bevel=0.002))
        for sx in (-0.024, 0.024):
            P.append(box("yoke_arm", sx - 0.003, sx + 0.003, -0.004, 0.004, -0.13, -0.06, M["black"], bevel=0.001))
        return P, Vector((0, 0, -0.13)), Vector((0, 0, -0.122)), True, 0.011, 0.018
    if kind == "409":
        # flat supercardioid dynamic, its grille on the broad face
        P.append(box("body", -0.031, 0.031, -0.011, 0.011, -0.03, 0.03, M["black"], bevel=0.009))
        P.append(box("grille", -0.024, 0.024, 0.006, 0.0115, -0.022, 0.022, M["mesh_black"], bevel=0.004))
        P.append(cylinder("tail", (0, 0, -0.03), (0, 0, -0.07), 0.009, 0.007, M["black"]))
        return P, Vector((0, 0, -0.05)), Vector((0, 0, -0.07)), True, 0.0115, 0.031
    if kind == "U87":
        P.append(cylinder("body", (0, 0, -0.035), (0, 0, -0.2), 0.028, 0.027, M["satin"], segs=40))
        P.append(cylinder("basket", (0, 0, -0.035), (0, 0, 0.02), 0.0285, mat=M["mesh_silver"], segs=40))
        P.append(sphere("dome", (0, 0, 0.02), 0.0285, M["mesh_silver"], scale=(1, 1, 0.85), segs=40))
        P.append(cylinder("band", (0, 0, -0.033), (0, 0, -0.039), 0.0292, mat=M["chrome"], segs=40))
        P.append(box("badge", -0.006, 0.006, 0.026, 0.029, -0.06, -0.048, M["gold"], bevel=0.001))
        rx = Matrix.Identity(3)
        for zz in (-0.075, -0.17):
            P.append(torus("shock", (0, 0, zz), 0.048, 0.004, M["black"], rot=rx))
        for a in range(4):
            ang = math.pi / 4 + a * math.pi / 2
            for zz in (-0.075, -0.17):
                p0 = (0.028 * math.cos(ang), 0.028 * math.sin(ang), zz)
                p1 = (0.046 * math.cos(ang), 0.046 * math.sin(ang), zz + 0.01)
                P.append(cylinder("elastic", p0, p1, 0.0015, mat=M["rubber"], segs=8))
        for sx in (-0.048, 0.048):
            P.append(cylinder("frame", (sx, 0, -0.075), (sx, 0, -0.215), 0.004, mat=M["black"], segs=12))
        P.append(box("mountbase", -0.05, 0.05, -0.008, 0.008, -0.222, -0.212, M["black"], bevel=0.003))
        return P, Vector((0, 0, -0.225)), Vector((0, 0, -0.2)), True, 0.0285, 0.048
    raise ValueError(kind)


DIST = {"Close": 0.02, "Mid": 0.22, "Far": 0.6}
OFF_AXIS_ANGLE = 32.0


def place_microphone(kind, position, distance, sset, M, coll):
    sx, sz, rad = sset["speakers"][sset["mic_speaker"]]
    parts, hold, cable_out, upright, front, half_width = mic_parts(kind, M)
    root = bpy.data.objects.new("mic_root", None)
    link(root, coll)
    for p in parts:
        bpy.context.scene.collection.objects.unlink(p)
        coll.objects.link(p)
        p.parent = root
    d = DIST[distance]
    x = sx
    yaw = 0.0
    if position == "Off Axis":
        x = sx + 0.72 * rad
        yaw = math.radians(OFF_AXIS_ANGLE)  # turned back toward the cone centre
    # the front must clear the grille (or reach the distance) also when turned
    clearance = front + abs(math.sin(yaw)) * half_width
    root.location = (x, -d - clearance, sz)
    root.rotation_euler = (0.0, 0.0, yaw)
    bpy.context.view_layer.update()
    W = root.matrix_world
    A = W @ hold
    C = W @ cable_out
    aim = (W.to_3x3() @ Vector((0, 1, 0))).normalized()

    sm = M["stand"]
    # stand: tripod in front and to the right, boom reaching back to the mic
    base = Vector((A.x + 0.42, A.y - 0.38 - 0.2 * (d > 0.5), 0.0))
    top_z = A.z + 0.12
    hub_z = min(0.3, 0.45 * top_z)
    top = Vector((base.x, base.y, top_z))
    objs = []
    objs.append(cylinder("pole_lo", (base.x, base.y, hub_z - 0.04), (base.x, base.y, (hub_z + top_z) / 2), 0.0115,
                         mat=sm, segs=16, coll=coll))
    objs.append(cylinder("pole_hi", (base.x, base.y, (hub_z + top_z) / 2), (base.x, base.y, top_z + 0.015), 0.0085,
                         mat=sm, segs=16, coll=coll))
    objs.append(cylinder("clutch", (base.x, base.y, (hub_z + top_z) / 2 - 0.02),
                         (base.x, base.y, (hub_z + top_z) / 2 + 0.02), 0.016, mat=sm, segs=16, coll=coll))
    objs.append(cylinder("hub", (base.x, base.y, hub_z - 0.05), (base.x, base.y, hub_z + 0.02), 0.018,
                         mat=sm, segs=16, coll=coll))
    for i in range(3):
        a = math.radians(20 + 120 * i)
        foot = Vector((base.x + 0.3 * math.cos(a), base.y + 0.3 * math.sin(a), 0.012))
        objs.append(cylinder("leg", (base.x, base.y, hub_z - 0.03), foot, 0.0075, mat=sm, segs=12, coll=coll))
        objs.append(sphere("footcap", foot, 0.012, M["rubber"], coll=coll))
    # boom: from the holder on the mic, through the pole top, to a counterweight
    knuckle = top + Vector((0, 0, 0.01))
    dirb = (knuckle - A).normalized()
    tail = knuckle + dirb * 0.28
    objs.append(cylinder("boom", A, tail, 0.0075, mat=sm, segs=16, coll=coll))
    objs.append(cylinder("knuckle", knuckle - Vector((0.02, 0, 0)), knuckle + Vector((0.02, 0, 0)), 0.016,
                         mat=sm, segs=16, coll=coll))
    objs.append(cylinder("weight", tail - dirb * 0.05, tail + dirb * 0.02, 0.024, mat=sm, segs=24, coll=coll))
    objs.append(sphere("holder", A, 0.011, sm, coll=coll))

    # cable: out of the connector, sagging toward the stand, down to the floor
    back = -aim if not upright else Vector((0, 0, -1))
    c1 = C + back * 0.05 + Vector((0, 0, -0.03))
    mid = (C + base) / 2
    c2 = Vector((mid.x, mid.y, max(0.06, 0.45 * C.z)))
    c3 = Vector((base.x - 0.08, base.y + 0.12, 0.006))
    c4 = Vector((base.x + 0.5, base.y - 0.4, 0.006))
    c5 = Vector((base.x + 1.4, base.y - 0.9, 0.006))
    objs.append(tube("cable", [C, c1, c2, c3, c4, c5], 0.0035, M["cable"], coll=coll))
    return [root] + parts + objs


# --------------------------------------------------------------------------
# Rendering


TIMES = None  # file that collects the render time of every image


def render(path, kind="photo"):
    """Renders to a temporary name and renames it into place when complete,
    so an interrupted run never leaves a partial image that a resumed run
    would take for a finished one."""
    scene = bpy.context.scene
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path[:-4] + ".partial.png"
    scene.render.filepath = tmp
    t0 = time.monotonic()
    bpy.ops.render.render(write_still=True)
    seconds = time.monotonic() - t0
    os.replace(tmp, path)
    if TIMES:
        scale = round(scene.render.resolution_x * scene.render.resolution_percentage / 100 / cat.PHOTO_SIZE[0], 2)
        with open(TIMES, "a") as f:
            f.write(f"{kind}\t{os.path.relpath(path, os.path.dirname(TIMES))}\t{scale:g}\t{seconds:.1f}\n")


def build_room(cabinet):
    clear_scene()
    sset = SETS[cat.OVERLAY_SET[cabinet]]
    studio = build_studio()
    cab = build_cabinet(cabinet)
    build_lights(sset["target"][2])
    build_camera(sset)
    return sset, studio + cab


def do_photo(cabinet, out, samples, scale):
    sset, _ = build_room(cabinet)
    render_settings(bpy.context.scene, samples, scale, transparent=False)
    render(os.path.join(out, "photos", cabinet + ".png"), "photo")


def set_border(scene, objs, margin=0.015):
    """Render only the part of the frame the microphone rig covers."""
    from bpy_extras.object_utils import world_to_camera_view
    cam = scene.camera
    xs, ys = [], []
    for o in objs:
        if o.type not in ("MESH", "CURVE"):
            continue
        for corner in o.bound_box:
            p = world_to_camera_view(scene, cam, o.matrix_world @ Vector(corner))
            xs.append(p.x)
            ys.append(p.y)
    scene.render.use_border = True
    scene.render.use_crop_to_border = False
    scene.render.border_min_x = max(0.0, min(xs) - margin)
    scene.render.border_max_x = min(1.0, max(xs) + margin)
    scene.render.border_min_y = max(0.0, min(ys) - margin)
    scene.render.border_max_y = min(1.0, max(ys) + margin)


def do_overlays(n, out, samples, scale, only=None, skip_existing=False, budget=None):
    """Two renders per microphone: the microphone itself over holdout
    scenery, and, with direct light only, its shadows on the scenery turned
    into shadow catchers. finish.py lays the first over the second."""
    rep = cat.set_cabinets(n)[0]
    sset, scenery = build_room(rep)
    scene = bpy.context.scene
    # The scenery is never seen in an overlay, only its light on the
    # microphone and the shadows on it: plain stand-ins render much faster.
    proxies = {}
    for obj in scenery:
        for slot in obj.material_slots:
            m = slot.material
            if m is None:
                continue
            if m.name not in proxies:
                c = tuple(m.get("proxy", (0.3, 0.3, 0.3)))
                p = mat_plain("proxy_" + m.name, c, rough=0.6)
                p["proxy"] = c
                proxies[m.name] = p
            slot.material = proxies[m.name]
    M = mic_materials()
    for mic, pos, dist, stem in cat.overlay_files():
        if only and stem not in only:
            continue
        path = os.path.join(out, "overlays", f"set{n}", stem + ".png")
        shadow_path = os.path.join(out, "shadows", f"set{n}", stem + ".png")
        if skip_existing and os.path.exists(path) and os.path.exists(shadow_path):
            continue
        if budget is not None:
            if budget[0] <= 0:
                return
            budget[0] -= 1
        coll = bpy.data.collections.new("rig")
        scene.collection.children.link(coll)
        objs = place_microphone(mic, pos, dist, sset, M, coll)

        render_settings(scene, samples, scale, transparent=True)
        for obj in scenery:
            obj.is_shadow_catcher = False
            obj.is_holdout = True
        for o in objs:
            o.visible_camera = True
        set_border(scene, objs)
        if not (skip_existing and os.path.exists(path)):
            render(path, "overlay")

        # shadows are soft: half resolution and direct light are enough
        render_settings(scene, 16, scale, transparent=True)
        scene.render.resolution_percentage = 50
        scene.cycles.max_bounces = 0
        scene.cycles.use_adaptive_sampling = False
        scene.render.use_border = False
        for obj in scenery:
            obj.is_shadow_catcher = True
            obj.is_holdout = False
        for o in objs:
            o.visible_camera = False
        render(shadow_path, "shadow")

        for o in objs:
            bpy.data.objects.remove(o, do_unlink=True)
        bpy.data.collections.remove(coll)
        for me in list(bpy.data.meshes):
            if me.users == 0:
                bpy.data.meshes.remove(me)
        for cu in list(bpy.data.curves):
            if cu.users == 0:
                bpy.data.curves.remove(cu)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--photos", action="store_true")
    ap.add_argument("--overlays", action="store_true")
    ap.add_argument("--cabinets", default="")
    ap.add_argument("--sets", default="")
    ap.add_argument("--only", default="", help="overlay stems, separated by '|'")
    ap.add_argument("--photo-samples", type=int, default=160)
    ap.add_argument("--overlay-samples", type=int, default=48)
    ap.add_argument("--scale", type=int, default=2)
    ap.add_argument("--skip-existing", action="store_true")
    ap.add_argument("--max-images", type=int, default=0,
                    help="render at most this many missing images, then stop (0: all)")
    ap.add_argument("--times", default="", help="append the render time of every image to this file")
    a = ap.parse_args(argv)
    global TIMES
    TIMES = a.times or None
    budget = [a.max_images] if a.max_images > 0 else None
    cabinets = [c for c in a.cabinets.split(",") if c] or cat.CABINETS
    sets = [int(s) for s in a.sets.split(",") if s] or list(range(1, cat.SET_COUNT + 1))
    only = [s for s in a.only.split("|") if s]
    if a.photos:
        for c in cabinets:
            path = os.path.join(a.out, "photos", c + ".png")
            if a.skip_existing and os.path.exists(path):
                continue
            if budget is not None:
                if budget[0] <= 0:
                    return
                budget[0] -= 1
            do_photo(c, a.out, a.photo_samples, a.scale)
    if a.overlays:
        for n in sets:
            if budget is not None and budget[0] <= 0:
                return
            if a.skip_existing and not any(
                    not (os.path.exists(os.path.join(a.out, "overlays", f"set{n}", stem + ".png"))
                         and os.path.exists(os.path.join(a.out, "shadows", f"set{n}", stem + ".png")))
                    for _m, _p, _d, stem in cat.overlay_files() if not only or stem in only):
                continue  # nothing left in this set: do not build its scene
            do_overlays(n, a.out, a.overlay_samples, a.scale, only, a.skip_existing, budget)


main()
