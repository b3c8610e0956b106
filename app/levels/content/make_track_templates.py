#!/usr/bin/env python3
"""Authoring source of the track's templates.

Writes every template of assets/LevelPrefab/ (road pieces, every track part
with its children and trigger relays, the end animals of every end group,
the end steps, the exhibition model "endmodel" and the scenery of every end
group) together with the meshes they draw (assets/LevelPrefab/Meshes/:
digits and signs of the gates, the gem, the end models) and the tap hint
picture of the lottery machine (assets/Textrues/).

The shapes are built from boxes and the engine's primitives, so each part
reads at a glance: green gates help and red ones hurt, with the sign and
the operand on their face; diamonds are cyan gems; boxes are brown crates.

Run from anywhere:  python3 app/levels/content/make_track_templates.py [--check]
  --check   compare with the files on disk instead of writing (exit 1 on a difference)
"""

import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
PREFABS = "LevelPrefab"
MESHES = PREFABS + "/Meshes"

ROAD_WIDTH = 3.6
ROAD_LENGTH = 15.0
GROUND_DEPTH = 14.0  # deep enough to stand on the scenery's ground below every height step
RAIL_X = ROAD_WIDTH / 2 + 0.1
END_GROUPS = 20
MODELS_PER_END_GROUP = 7
MUSEUM_GROUPS = 6
# Members needed to pass each end model; later end groups ask a little more.
END_COSTS = [5, 10, 15, 20, 28, 36, 45]
SKIN_COLOURS = ["#FF8A1F", "#2F8CFF", "#3CCB5A", "#FF5FA8", "#9B5CFF", "#FFD21F"]
LOCKED_MATERIAL = {"shader": "standard", "color": "#8E949C"}
LAYER_OTHER_BIT = 1 << 10  # "Other": the lottery's close-up draws only the machine

files = {}


def out(path, data):
    files[path] = data


# ---------------------------------------------------------------------------
# Meshes: lists of flat-shaded boxes and polygons, written as mesh assets.
# ---------------------------------------------------------------------------


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


class MeshBuilder:
    def __init__(self):
        self.v = []
        self.t = []

    def quad(self, a, b, c, d, outward):
        base = len(self.v)
        self.v += [a, b, c, d]
        for tri in ((0, 1, 2), (0, 2, 3)):
            i, j, k = tri
            p, q, r = self.v[base + i], self.v[base + j], self.v[base + k]
            if _dot(_cross(_sub(q, p), _sub(r, p)), outward) < 0:
                j, k = k, j
            self.t += [base + i, base + j, base + k]

    def tri(self, a, b, c, outward):
        base = len(self.v)
        self.v += [a, b, c]
        i, j, k = 0, 1, 2
        if _dot(_cross(_sub(b, a), _sub(c, a)), outward) < 0:
            j, k = k, j
        self.t += [base + i, base + j, base + k]

    def box(self, cx, cy, cz, sx, sy, sz, rot_z=0.0):
        hx, hy, hz = sx / 2, sy / 2, sz / 2
        cs, sn = math.cos(math.radians(rot_z)), math.sin(math.radians(rot_z))

        def p(x, y, z):
            return (round(cx + x * cs - y * sn, 4), round(cy + x * sn + y * cs, 4), round(cz + z, 4))

        def n(x, y, z):
            return (x * cs - y * sn, x * sn + y * cs, z)

        self.quad(p(hx, -hy, -hz), p(hx, hy, -hz), p(hx, hy, hz), p(hx, -hy, hz), n(1, 0, 0))
        self.quad(p(-hx, -hy, -hz), p(-hx, -hy, hz), p(-hx, hy, hz), p(-hx, hy, -hz), n(-1, 0, 0))
        self.quad(p(-hx, hy, -hz), p(-hx, hy, hz), p(hx, hy, hz), p(hx, hy, -hz), n(0, 1, 0))
        self.quad(p(-hx, -hy, -hz), p(hx, -hy, -hz), p(hx, -hy, hz), p(-hx, -hy, hz), n(0, -1, 0))
        self.quad(p(-hx, -hy, hz), p(hx, -hy, hz), p(hx, hy, hz), p(-hx, hy, hz), n(0, 0, 1))
        self.quad(p(-hx, -hy, -hz), p(-hx, hy, -hz), p(hx, hy, -hz), p(hx, -hy, -hz), n(0, 0, -1))
        return self

    def data(self):
        return {"vertices": [c for v in self.v for c in v], "triangles": self.t}


def mesh(name, builder):
    out(MESHES + "/" + name, builder.data())
    return MESHES + "/" + name


# Seven-segment glyphs, 1.2 wide and 2 high, centred on the origin.
SEG_T, GLYPH_W, GLYPH_H, GLYPH_D = 0.3, 1.2, 2.0, 0.14
SEGMENTS = {
    "a": (0, 1 - SEG_T / 2, GLYPH_W, SEG_T),
    "d": (0, -1 + SEG_T / 2, GLYPH_W, SEG_T),
    "g": (0, 0, GLYPH_W, SEG_T),
    "b": (GLYPH_W / 2 - SEG_T / 2, 0.5, SEG_T, 1.0),
    "c": (GLYPH_W / 2 - SEG_T / 2, -0.5, SEG_T, 1.0),
    "e": (-GLYPH_W / 2 + SEG_T / 2, -0.5, SEG_T, 1.0),
    "f": (-GLYPH_W / 2 + SEG_T / 2, 0.5, SEG_T, 1.0),
}
DIGIT_SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def digit_mesh(d):
    m = MeshBuilder()
    for s in DIGIT_SEGMENTS[d]:
        x, y, w, h = SEGMENTS[s]
        m.box(x, y, 0, w, h, GLYPH_D)
    return mesh("digit_%d" % d, m)


def sign_meshes():
    plus = MeshBuilder().box(0, 0, 0, 1.4, 0.34, GLYPH_D).box(0, 0, 0, 0.34, 1.4, GLYPH_D)
    minus = MeshBuilder().box(0, 0, 0, 1.4, 0.34, GLYPH_D)
    times = MeshBuilder().box(0, 0, 0, 1.5, 0.34, GLYPH_D, 45).box(0, 0, 0, 1.5, 0.34, GLYPH_D, -45)
    divide = (MeshBuilder().box(0, 0, 0, 1.4, 0.3, GLYPH_D).box(0, 0.55, 0, 0.36, 0.36, GLYPH_D)
              .box(0, -0.55, 0, 0.36, 0.36, GLYPH_D))
    dot = MeshBuilder().box(0, -0.85, 0, 0.3, 0.3, GLYPH_D)
    return {"jia": mesh("sign_plus", plus), "jian": mesh("sign_minus", minus), "x": mesh("sign_times", times),
            "chu": mesh("sign_divide", divide), "dot": mesh("dot", dot)}


def gem_mesh():
    m = MeshBuilder()
    r, top, bottom, n = 0.32, 0.22, -0.38, 8
    ring = [(round(r * math.cos(2 * math.pi * k / n), 4), 0.0, round(r * math.sin(2 * math.pi * k / n), 4))
            for k in range(n)]
    for k in range(n):
        a, b = ring[k], ring[(k + 1) % n]
        mid = ((a[0] + b[0]) / 2, 0, (a[2] + b[2]) / 2)
        m.tri(a, b, (0, top, 0), (mid[0], 0.5, mid[2]))
        m.tri(a, b, (0, bottom, 0), (mid[0], -0.5, mid[2]))
    return mesh("gem", m)


def play_mesh():
    m = MeshBuilder()
    a, b, c = (-0.35, 0.45), (-0.35, -0.45), (0.45, 0)
    for z, nz in ((-0.05, -1), (0.05, 1)):
        m.tri((a[0], a[1], z), (b[0], b[1], z), (c[0], c[1], z), (0, 0, nz))
    for p, q in ((a, b), (b, c), (c, a)):
        outward = (((p[0] + q[0]) / 2) - 0.0, (p[1] + q[1]) / 2, 0)
        m.quad((p[0], p[1], -0.05), (q[0], q[1], -0.05), (q[0], q[1], 0.05), (p[0], p[1], 0.05), outward)
    return mesh("play", m)


# End models: seven animals built from boxes, facing -z (towards the squad).
def legs(m, x, z, h, t=0.16):
    for sx in (-x, x):
        for sz in (-z, z):
            m.box(sx, h / 2, sz, t, h, t)


def animal(kind):
    m = MeshBuilder()
    if kind == "pig":
        legs(m, 0.3, 0.42, 0.35)
        m.box(0, 0.65, 0, 0.8, 0.6, 1.2)
        m.box(0, 0.8, -0.75, 0.6, 0.55, 0.4)
        m.box(0, 0.72, -1.0, 0.3, 0.22, 0.12)
        m.box(-0.2, 1.12, -0.72, 0.14, 0.16, 0.1).box(0.2, 1.12, -0.72, 0.14, 0.16, 0.1)
    elif kind == "cow":
        legs(m, 0.35, 0.55, 0.6)
        m.box(0, 1.0, 0, 0.9, 0.75, 1.5)
        m.box(0, 1.25, -0.95, 0.55, 0.55, 0.5)
        m.box(-0.36, 1.55, -0.95, 0.3, 0.1, 0.1).box(0.36, 1.55, -0.95, 0.3, 0.1, 0.1)
        m.box(0, 1.0, 0.8, 0.08, 0.5, 0.08)
    elif kind == "sheep":
        legs(m, 0.28, 0.35, 0.4, 0.14)
        m.box(0, 0.75, 0, 0.85, 0.7, 1.05)
        m.box(0, 0.95, 0.0, 0.95, 0.4, 0.85)
        m.box(0, 0.85, -0.68, 0.42, 0.45, 0.38)
        m.box(-0.28, 0.95, -0.66, 0.2, 0.08, 0.12).box(0.28, 0.95, -0.66, 0.2, 0.08, 0.12)
    elif kind == "chicken":
        m.box(-0.12, 0.2, 0, 0.08, 0.4, 0.08).box(0.12, 0.2, 0, 0.08, 0.4, 0.08)
        m.box(0, 0.65, 0.05, 0.55, 0.5, 0.65)
        m.box(0, 1.05, -0.2, 0.35, 0.4, 0.35)
        m.box(0, 1.32, -0.2, 0.08, 0.16, 0.3)
        m.box(0, 1.02, -0.42, 0.12, 0.1, 0.14)
        m.box(0, 0.85, 0.42, 0.4, 0.35, 0.12)
    elif kind == "duck":
        m.box(-0.12, 0.12, 0.05, 0.1, 0.24, 0.1).box(0.12, 0.12, 0.05, 0.1, 0.24, 0.1)
        m.box(0, 0.48, 0.05, 0.6, 0.45, 0.85)
        m.box(0, 0.85, -0.22, 0.2, 0.35, 0.2)
        m.box(0, 1.1, -0.25, 0.34, 0.32, 0.36)
        m.box(0, 1.05, -0.52, 0.26, 0.08, 0.2)
    elif kind == "horse":
        legs(m, 0.28, 0.55, 0.9, 0.15)
        m.box(0, 1.2, 0, 0.65, 0.6, 1.4)
        m.box(0, 1.65, -0.75, 0.32, 0.75, 0.32)
        m.box(0, 2.0, -1.0, 0.3, 0.32, 0.55)
        m.box(0, 1.7, -0.62, 0.1, 0.8, 0.14)
        m.box(0, 1.15, 0.8, 0.14, 0.6, 0.14)
    elif kind == "giraffe":
        legs(m, 0.24, 0.35, 1.0, 0.14)
        m.box(0, 1.25, 0, 0.6, 0.5, 0.95)
        m.box(0, 2.05, -0.45, 0.22, 1.3, 0.22)
        m.box(0, 2.75, -0.62, 0.26, 0.26, 0.5)
        m.box(-0.08, 2.98, -0.55, 0.05, 0.16, 0.05).box(0.08, 2.98, -0.55, 0.05, 0.16, 0.05)
    return m


ANIMALS = ["pig", "chicken", "sheep", "duck", "cow", "horse", "giraffe"]
# Colours of each end group's seven models (groups past 7 cycle with a shift).
PALETTES = [
    ["#F7A1B5", "#FFF4E0", "#F2F2F2", "#FFD23F", "#5B3A29", "#A0522D", "#E8B04A"],
    ["#E97C5E", "#D9A066", "#C9B79C", "#E8C547", "#8C6A4F", "#6B4226", "#D4A24C"],
    ["#B9D7F0", "#FFFFFF", "#DDE8F2", "#9FC3E6", "#5E7A96", "#39506B", "#C7D8EA"],
    ["#FF9F68", "#FFE066", "#7FDBDA", "#FFB4A2", "#3A86FF", "#E07A5F", "#F4D35E"],
    ["#7BA05B", "#C2B280", "#9DC183", "#E9D985", "#556B2F", "#8B5A2B", "#C5A572"],
    ["#F28482", "#F6BD60", "#F7EDE2", "#F5CAC3", "#84A59D", "#B5838D", "#E5989B"],
    ["#9D8DF1", "#B8CDF8", "#95F2D9", "#F3E8EE", "#1CFEBA", "#7C7CE0", "#C4A7E7"],
]


def animal_mesh(kind):
    return mesh("animal_" + kind, animal(kind))


# ---------------------------------------------------------------------------
# Template nodes.
# ---------------------------------------------------------------------------


def v3(x, y, z):
    return {"x": round(float(x), 4), "y": round(float(y), 4), "z": round(float(z), 4)}


def node(name, pos=None, euler=None, scale=None, components=None, children=None, active=True, tag=None,
         layer=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if tag:
        n["tag"] = tag
    if layer:
        n["layer"] = layer
    t = {}
    if pos is not None:
        t["localPosition"] = v3(*pos)
    if euler is not None:
        t["localEulerAngles"] = v3(*euler)
    if scale is not None:
        t["localScale"] = v3(*scale) if isinstance(scale, (tuple, list)) else v3(scale, scale, scale)
    if t:
        n["transform"] = t
    n["components"] = list(components or [])
    if children:
        n["children"] = list(children)
    return n


def material(color, shader="standard", **extra):
    m = {"shader": shader, "color": color}
    m.update(extra)
    return m


def draw(mesh_name, color, shader="standard", skinned=False, **extra):
    mat = material(color, shader, **extra)
    if skinned:
        return [{"type": "SkinnedMeshRenderer", "mesh": mesh_name, "material": mat}]
    return [{"type": "MeshFilter", "mesh": mesh_name}, {"type": "MeshRenderer", "material": mat}]


def shape(name, mesh_name, color, pos=(0, 0, 0), scale=None, euler=None, shader="standard", floats=None, **kw):
    extra = {"floats": floats} if floats else {}
    return node(name, pos, euler, scale, draw(mesh_name, color, shader, **extra), **kw)


def box_collider(center, size, trigger=True):
    return {"type": "BoxCollider", "isTrigger": trigger, "center": v3(*center), "size": v3(*size)}


def relay(once=True, tag=0, floor=False, show=True):
    """A trigger relay reporting to the part on the template root."""
    return {"type": "ColliderCheck", "Own": "", "CheckOnce": once, "CheckTag": tag, "TriggerFloor": floor,
            "TriggerShow": show}


def part(kind, res, layer=1, **fields):
    c = {"type": kind, "ResName": res, "layerEnum": layer}
    c.update(fields)
    return c


def template(name, root):
    root["name"] = name
    out(PREFABS + "/" + name, root)


# ---------------------------------------------------------------------------
# Road pieces.
# ---------------------------------------------------------------------------


def road_lines_mesh():
    m = MeshBuilder()
    for x in (-0.58, 0.58):
        m.box(x, 0.01, ROAD_LENGTH / 2, 0.08, 0.02, ROAD_LENGTH - 1)
    return mesh("road_lines", m)


def road_piece(name, tiles, lines):
    children = [
        shape("Ground", "cube", "#7F8B98", (0, -GROUND_DEPTH / 2, ROAD_LENGTH / 2), (ROAD_WIDTH, GROUND_DEPTH, ROAD_LENGTH)),
    ]
    for side, x in (("RailL", -RAIL_X), ("RailR", RAIL_X)):
        children.append(node(side, (x, 0.3, ROAD_LENGTH / 2), None, (0.2, 0.6, ROAD_LENGTH),
                             draw("cube", "#F4F6F8") + [box_collider((0, 0, 0), (1, 1, 1), trigger=False)]))
    if tiles:
        for i in range(int(ROAD_LENGTH / 1.5)):
            for j, x in enumerate((-1.2, 0.0, 1.2)):
                colour = "#B3BEC9" if (i + j) % 2 == 0 else "#7D8894"
                children.append(shape("Tile_%d_%d" % (i, j), "cube", colour, (x, 0.005, 0.75 + 1.5 * i),
                                      (1.15, 0.02, 1.45)))
    else:
        children.append(shape("Lines", lines, "#FFFFFF", shader="unlit"))
    template(name, node(name, components=[
        part("PartRoad", name, 3),
        box_collider((0, -GROUND_DEPTH / 2, ROAD_LENGTH / 2), (ROAD_WIDTH, GROUND_DEPTH, ROAD_LENGTH), trigger=False),
    ], children=children))


# ---------------------------------------------------------------------------
# Parts.
# ---------------------------------------------------------------------------


def gate_frame_mesh():
    m = MeshBuilder()
    m.box(-0.82, 1.2, 0, 0.12, 2.4, 0.12).box(0.82, 1.2, 0, 0.12, 2.4, 0.12).box(0, 2.42, 0, 1.76, 0.12, 0.12)
    return mesh("gate_frame", m)


def gate(signs, digits, frame):
    glyph = lambda name, mesh_name: shape(name, mesh_name, "#FFFFFF", shader="unlit")
    panel = node("panel", (0, 1.3, -0.09), None, 0.3, children=[
        node("sign", (-1.9, 0.5, 0), children=[
            glyph("number_blue_jia", signs["jia"]), glyph("number_blue_jian", signs["jian"]),
            glyph("number_x", signs["x"]), glyph("number_blue_chu", signs["chu"])]),
        node("number_1", (0.56, 0.5, 0), children=[glyph("number_blue_%d" % d, digits[d]) for d in range(10)]),
        node("number_2", (1.74, 0.5, 0), children=[glyph("number_blue_%d" % d, digits[d]) for d in range(10)]),
    ])
    children = [
        shape("Frame", frame, "#ECEFF3"),
        shape("bg_lv", "cube", "#2FC25BB0", (0, 1.3, 0), (1.52, 2.0, 0.04), shader="transparent"),
        shape("bg_hong", "cube", "#E5483FB0", (0, 1.3, 0), (1.52, 2.0, 0.04), shader="transparent"),
        panel,
    ]
    template("gate", node("gate", components=[
        part("PartAdditionProp", "gate", AddType=1, Value=1),
        box_collider((0, 1.0, 0), (1.6, 2.0, 0.3)),
        relay(once=True, tag=0),
    ], children=children))


def diamond(gem):
    template("diamond", node("diamond", components=[
        part("PartGold", "diamond"),
        box_collider((0, 0.2, 0), (0.9, 1.6, 0.9)),
        relay(once=True, tag=2),
    ], children=[
        node("Gem", (0, 0, 0), None, 1.3, draw(gem, "#3FE0FF", floats={"_Gloss": 0.9}) +
             [{"type": "EffectRotate", "SpeedX": 0, "SpeedY": 120, "SpeedZ": 0}]),
    ]))


def box():
    crate = node("Human_box", (0, 0, 0), components=[box_collider((0, 0.5, 0), (1.0, 1.0, 1.0), trigger=False)],
                 children=[
                     shape("Crate", "cube", "#B07A43", (0, 0.5, 0), (0.96, 0.96, 0.96)),
                     shape("BandH", "cube", "#7A4E25", (0, 0.5, -0.49), (0.98, 0.14, 0.03)),
                     shape("BandV", "cube", "#7A4E25", (0, 0.5, -0.49), (0.14, 0.98, 0.03)),
                 ])
    template("box", node("box", components=[
        part("PartBox", "box"),
        box_collider((0, 0.5, -0.7), (ROAD_WIDTH, 1.0, 0.3)),
        relay(once=False, tag=0),
    ], children=[
        node("1", (-1.1, 0, 0)), node("2", (0, 0, 0)), node("3", (1.1, 0, 0)), crate,
    ]))


def wall():
    template("wall", node("wall", components=[
        part("PartWall", "wall"),
        box_collider((0, 0.5, -0.4), (ROAD_WIDTH, 1.0, 0.3)),
        relay(once=True, tag=0),
    ], children=[
        node("target", children=[
            shape("Board", "cube", "#C8553D", (0, 0.5, 0), (ROAD_WIDTH + 0.3, 1.0, 1.0)),
            shape("Stripe", "cube", "#F2E8CF", (0, 0.5, -0.6), (ROAD_WIDTH + 0.32, 0.08, 0.2)),
        ]),
    ]))


def jump():
    template("jump", node("jump", components=[
        part("PartJump", "jump"),
        box_collider((0, 0.5, -1.2), (1.3, 1.0, 0.4)),
        relay(once=True, tag=0),
    ], children=[
        shape("Pad", "cylinder", "#FFB703", (0, 0.06, -1.0), (1.2, 0.06, 1.2)),
        shape("Spring", "cylinder", "#FB8500", (0, 0.14, -1.0), (0.8, 0.04, 0.8)),
        shape("Arrow", "cube", "#FFFFFF", (0, 0.2, -1.0), (0.18, 0.02, 0.7), shader="unlit"),
        node("child", (0, 0, 0.5)),
    ]))


def npc():
    # The recruit wears the squad's look: the member creature of each skin
    # (tools/make-member-creatures.py), whose colours are in its texture.
    models = []
    for k in range(1, len(SKIN_COLOURS) + 1):
        models.append(node(str(k), (0, 0, 0), None, None, [
            {"type": "SkinnedMeshRenderer", "mesh": f"Player/Meshes/creature_{k}",
             "material": material("#FFFFFF", "member", mainTexture=f"Player/creature_{k}",
                                  floats={"_AnimLen": 1.6, "_Motion": 0, "_Gloss": 0.6})}],
            active=(k == 1)))
        models[-1]["transform"] = {"localPosition": v3(0, 0, 0), "localScale": v3(0.9, 0.9, 0.9)}
    template("npc", node("npc", components=[
        part("PartNPC", "npc", Value=1),
        box_collider((0, 0, 0), (0.9, 1.0, 0.9)),
        relay(once=True, tag=0),
    ], children=models + [
        node("String", (0, 0.9, 0), None, (0.03, 0.8, 0.03), draw("cube", "#FFFFFF", "unlit")),
        node("Qiqiu", (0, 1.7, 0), None, (0.75, 0.9, 0.75),
             [{"type": "SkinnedMeshRenderer", "mesh": "sphere", "material": material("#FF4D6D", floats={"_Gloss": 0.8})}]),
    ]))


def skin():
    template("skin", node("skin", components=[
        part("PartSkin", "skin"),
        box_collider((0, 0.6, 0), (1.0, 1.4, 0.6)),
        relay(once=True, tag=0),
    ], children=[
        shape("Base", "cylinder", "#FFFFFF", (0, 0.04, 0), (1.0, 0.04, 1.0)),
        node("Icon", (0, 0.8, 0), None, None, [{"type": "EffectRotate", "SpeedX": 0, "SpeedY": 90, "SpeedZ": 0}],
             children=[
                 # The blue member creature (tools/make-member-creatures.py).
                 node("Body", (0, 0, 0), None, (0.85, 0.85, 0.85),
                      draw("Player/Meshes/creature_2", "#FFFFFF", "member", mainTexture="Player/creature_2",
                           floats={"_AnimLen": 1.0, "_Motion": 0, "_Gloss": 0.6})),
                 shape("Halo", "cylinder", "#FFE066", (0, 0.55, 0), (0.6, 0.02, 0.6), shader="unlit"),
             ]),
    ]))


def video(play):
    template("video", node("video", components=[
        part("PartVideo", "video"),
        box_collider((0, 1.0, 0), (ROAD_WIDTH, 2.0, 0.3)),
        relay(once=True, tag=0),
    ], children=[
        shape("PostL", "cube", "#3A3F58", (-1.95, 1.4, 0), (0.2, 2.8, 0.2)),
        shape("PostR", "cube", "#3A3F58", (1.95, 1.4, 0), (0.2, 2.8, 0.2)),
        shape("Screen", "cube", "#1D2233", (0, 2.35, 0), (2.6, 1.2, 0.12)),
        shape("Play", play, "#FF3B3B", (0, 2.35, -0.1), 0.9, shader="unlit"),
        shape("Curtain", "cube", "#8E7DFF66", (0, 0.85, 0), (3.7, 1.7, 0.02), shader="transparent"),
    ]))


def lottery(gem, digits):
    symbols = {
        1: lambda: shape("Cherry", "sphere", "#E63946", (0, 0, 0), 0.45),
        2: lambda: shape("Gem", gem, "#3FE0FF", (0, 0, 0), 1.0),
        3: lambda: shape("Seven", digits[7], "#FFC300", (0, 0, 0), 0.25, shader="unlit"),
        4: lambda: shape("Bell", "cylinder", "#F4D35E", (0, 0, 0), (0.4, 0.22, 0.4)),
        5: lambda: shape("Star", "cube", "#9B5DE5", (0, 0, 0), (0.36, 0.36, 0.1), euler=(0, 0, 45)),
        6: lambda: shape("Clover", "sphere", "#2A9D8F", (0, 0, 0), (0.45, 0.45, 0.2)),
    }
    reels = []
    for r, x in enumerate((-0.75, 0.0, 0.75), start=1):
        faces = []
        for k in range(1, 7):
            # Face k faces the front when the reel rests turned by (k - 1) x 60 degrees about -x.
            phi = (k - 1) * 60
            rad = math.radians(phi)
            faces.append(node("face_%d" % k, (0, 0.5 * math.sin(rad), -0.5 * math.cos(rad)), (phi, 0, 0),
                              children=[symbols[k]()]))
        reels.append(node("Pelmon_laohuji_%d" % r, (x, 0, 0), children=[
            shape("Drum", "cylinder", "#FDFCDC", (0, 0, 0), (0.95, 0.3, 0.95), euler=(0, 0, 90)),
        ] + faces))
    machine = node("target", children=[
        shape("LegL", "cube", "#C1121F", (-2.2, 1.6, 0), (0.4, 3.2, 0.8)),
        shape("LegR", "cube", "#C1121F", (2.2, 1.6, 0), (0.4, 3.2, 0.8)),
        shape("Body", "cube", "#E63946", (0, 3.6, 0.35), (4.8, 1.6, 0.9)),
        shape("Top", "cube", "#FFC300", (0, 4.55, 0.35), (4.9, 0.3, 1.0)),
        shape("Window", "cube", "#1D3557", (0, 3.6, -0.12), (2.5, 1.15, 0.05)),
        node("Pelmont_laohuji_01", (0, 3.6, -0.2), children=reels),
        node("Handle", (2.65, 3.7, 0.35), children=[
            shape("Bar", "cube", "#ADB5BD", (0, 0.5, 0), (0.1, 1.0, 0.1)),
            shape("Knob", "sphere", "#E63946", (0, 1.05, 0), 0.3),
        ]),
        node("Sprite", (0, 2.1, -0.9), components=[
            {"type": "SpriteRenderer", "sprite": "Textrues/tap_hint", "color": "#FFFFFFFF", "pixelsPerUnit": 128}]),
    ])
    camera = node("Camera", (0, 3.5, -4.2), (4, 0, 0), components=[
        {"type": "Camera", "fieldOfView": 42, "nearClipPlane": 0.3, "farClipPlane": 60, "depth": 5,
         "cullingMask": LAYER_OTHER_BIT, "clearFlags": 3}])
    template("lottery", node("lottery", components=[
        part("PartLottery", "lottery"),
        box_collider((0, 1.0, -1.2), (ROAD_WIDTH, 2.0, 0.3)),
        relay(once=True, tag=0),
    ], children=[machine, camera]))


def area():
    template("area", node("area", components=[
        part("PartArea", "area", 0),
        box_collider((0, 0.5, 0), (ROAD_WIDTH, 1.0, 30.0)),
    ], children=[
        shape("Zone", "cube", "#7BDFF255", (0, 0.02, 0), (ROAD_WIDTH - 0.2, 0.02, 30.0), shader="transparent"),
    ]))


def step():
    template("step", node("step", components=[part("PartStep", "step")], children=[
        shape("Slab", "cube", "#F6BD60", (0, 0.06, 0), (0.7, 0.12, 1.6)),
        shape("Edge", "cube", "#F28482", (0, 0.13, -0.8), (0.7, 0.02, 0.06), shader="unlit"),
    ]))


def goods():
    looks = {
        "money": [shape("Coin%d" % i, "cylinder", "#FFD166", (0, 0.05 + 0.1 * i, 0), (0.5, 0.05, 0.5)) for i in range(5)],
        "nipple": [shape("Bottle", "cylinder", "#F1FAEE", (0, 0.35, 0), (0.3, 0.3, 0.3)),
                   shape("Teat", "sphere", "#FFB4A2", (0, 0.72, 0), 0.18)],
        "slide": [shape("Ramp", "cube", "#4CC9F0", (0, 0.35, 0), (0.4, 0.06, 1.0), euler=(35, 0, 0)),
                  shape("Ladder", "cube", "#F72585", (0, 0.35, 0.42), (0.4, 0.7, 0.06))],
        "other": [shape("Gift", "cube", "#8338EC", (0, 0.25, 0), 0.5),
                  shape("Ribbon", "cube", "#FFBE0B", (0, 0.25, 0), (0.52, 0.52, 0.1))],
    }
    for kind, kind_id in (("money", 1), ("nipple", 2), ("slide", 3), ("other", 0)):
        name = "goods_" + kind
        template(name, node(name, components=[
            part("PartGeneralGoods", name, GeneralGoods=kind_id, Value=1),
            box_collider((0, 0.4, 0), (0.8, 0.8, 0.8)),
            relay(once=True, tag=0),
        ], children=looks[kind]))


def trigger_gold():
    coins = []
    for k in range(6):
        a = 2 * math.pi * k / 6
        coins.append(shape("Coin_%d" % k, "cylinder", "#FFD166", (0.5 * math.cos(a), 0, 0.5 * math.sin(a)),
                           (0.3, 0.03, 0.3), euler=(90, 0, 0)))
    template("trigger_gold", node("trigger_gold", components=[part("PartBase", "trigger_gold")], children=coins))


# ---------------------------------------------------------------------------
# Finishes.
# ---------------------------------------------------------------------------


def model_look(group, index):
    kind = ANIMALS[(index - 1 + (group - 1) // len(PALETTES)) % len(ANIMALS)]
    palette = PALETTES[(group - 1) % len(PALETTES)]
    return kind, palette[index - 1]


def end_animal(group, animal_meshes):
    name = "end_animal_%d" % group
    bump = (group - 1) // 4
    children = [
        node("trigger", (0, 0, 1.5), components=[box_collider((0, 1.0, 0), (ROAD_WIDTH, 2.0, 0.4)),
                                                 relay(once=True, tag=0, floor=True, show=True)],
             children=[shape("FinishLine", "cube", "#FFFFFF", (0, 0.01, 0), (ROAD_WIDTH, 0.02, 0.6), shader="unlit")]),
    ]
    for i in range(1, MODELS_PER_END_GROUP + 1):
        z = 10 + 7 * (i - 1)
        side = -1  # on the far side of the track from the finish camera
        kind, colour = model_look(group, i)
        cost = min(55, END_COSTS[i - 1] + bump)
        children.append(node("target_%d" % i, (side * 1.15, 0, z), components=[
            {"type": "EndModelMono", "Cost": cost, "Mate": LOCKED_MATERIAL},
            box_collider((-side * 1.15, 1.5, -1.5), (ROAD_WIDTH, 3.0, 0.5)),
        ], children=[
            shape("Pedestal", "cylinder", "#E9ECEF", (0, 0.05, 0), (1.3, 0.05, 1.3)),
            node("Target", (0, 0.1, 0), None, 1.4, draw(animal_meshes[kind], colour)),
            node("HeadUI", (0, 3.4, 0)),
        ]))
        # The camera watches the squad from the right side of the track,
        # rising a little model by model (its offset is counted from the squad).
        children.append(node("camera_%d" % i, (3.0, 1.2 + 0.05 * i, z)))
    template(name, node(name, components=[part("PartEndAnimal", name, GroupID=group)], children=children))


def end_step(digits, signs):
    number = node("number", (1.35, 0.02, -0.3), children=[
        shape("Plate", "cube", "#264653", (0, 0.32, 0), (1.0, 0.6, 0.06)),
        node("num_1", (-0.22, 0.32, -0.05), None, 0.22,
             children=[shape(str(d), digits[d], "#FFFFFF", shader="unlit", active=False) for d in range(1, 8)]),
        shape("Dot", signs["dot"], "#FFFFFF", (0, 0.32, -0.05), 0.22, shader="unlit"),
        node("num_2", (0.22, 0.32, -0.05), None, 0.22,
             children=[shape(str(d), digits[d], "#FFFFFF", shader="unlit", active=False) for d in range(10)]),
    ])
    colours = ["#E76F51", "#F4A261", "#E9C46A", "#2A9D8F"]
    steps = [node("step_%d" % (k + 1), children=[
        shape("Block", "cube", colours[k], (0, -0.5, 0), (ROAD_WIDTH, 1.0, 1.5)),
        shape("Lip", "cube", "#FFFFFF", (0, -0.02, -0.72), (ROAD_WIDTH, 0.04, 0.06), shader="unlit"),
    ]) for k in range(4)]
    template("end_step", node("end_step", components=[part("PartEndStep", "end_step")], children=[
        node("trigger", (0, 0, 1.5), components=[box_collider((0, 1.0, 0), (ROAD_WIDTH, 2.0, 0.4)),
                                                 relay(once=True, tag=0, floor=True, show=True)],
             children=[shape("FinishLine", "cube", "#FFFFFF", (0, 0.01, 0), (ROAD_WIDTH, 0.02, 0.6), shader="unlit")]),
        node("other", children=[number] + steps),
    ]))


def endmodel(animal_meshes):
    groups = []
    for g in range(1, MUSEUM_GROUPS + 1):
        models = []
        for i in range(1, MODELS_PER_END_GROUP + 1):
            kind, colour = model_look(g, i)
            models.append(node("target_%d" % i, ((i - 4) * 3.0, 0.25, 0), None, 1.2,
                               draw(animal_meshes[kind], colour), layer="Museum"))
            models.append(shape("pedestal_%d" % i, "cylinder", "#DEE2E6", ((i - 4) * 3.0, 0.12, 0), (1.8, 0.12, 1.8),
                                layer="Museum"))
        groups.append(node(str(g), (0, 0, (g - 1) * 7.0), children=models, layer="Museum"))
    out(PREFABS + "/endmodel", node("endmodel", children=groups, layer="Museum"))


# ---------------------------------------------------------------------------
# Scenery: ground on both sides of the track and props along it.
# ---------------------------------------------------------------------------

SCENERY = {
    "meadow": ("#7CC36E", [("tree", "#3E8E41", "#8B5A2B"), ("bush", "#5DAE4F", None), ("flower", "#FF6F91", "#3E8E41")]),
    "desert": ("#E8C88E", [("cactus", "#4F9A4A", None), ("rock", "#B9875A", None), ("rock", "#C9A27A", None)]),
    "snow": ("#F2F6FA", [("pine", "#2F6F5E", "#6B4F3A"), ("snowman", "#FFFFFF", "#FF7F11"), ("rock", "#B8C4CF", None)]),
    "beach": ("#F6E3B4", [("palm", "#2E9C6A", "#A47148"), ("umbrella", "#FF595E", "#FFFFFF"), ("rock", "#D9B48F", None)]),
    "forest": ("#4E7D46", [("pine", "#1F5E3B", "#5C4033"), ("tree", "#2F7D32", "#5C4033"), ("bush", "#3B6E35", None)]),
    "dusk": ("#D9895B", [("windmill", "#F1E3D3", "#8C5E58"), ("tree", "#B5523B", "#5C3D2E"), ("rock", "#A8674A", None)]),
    "night": ("#2B3A67", [("lamp", "#FFE066", "#1B1B2F"), ("pine", "#1C2E4A", "#14213D"), ("rock", "#3C4F76", None)]),
    "arena": ("#C0504D", [("flag", "#FFD166", "#FFFFFF"), ("stand", "#8D99AE", "#EF233C"), ("flag", "#06D6A0", "#FFFFFF")]),
}
SCENERY_START, SCENERY_END, SCENERY_STEP = -30, 780, 45
SCENERY_GROUND = -8.0


PROP_SCALE = 1.8


def prop(kind, a, b, name, pos):
    if kind == "tree":
        parts = [shape("Trunk", "cylinder", b, (0, 0.8, 0), (0.35, 0.8, 0.35)), shape("Crown", "sphere", a, (0, 2.2, 0), 1.8)]
    elif kind == "pine":
        parts = [shape("Trunk", "cylinder", b, (0, 0.6, 0), (0.3, 0.6, 0.3)),
                 shape("Crown", "capsule", a, (0, 2.4, 0), (1.3, 1.2, 1.3))]
    elif kind == "bush":
        parts = [shape("Bush", "sphere", a, (0, 0.5, 0), (1.6, 1.0, 1.4))]
    elif kind == "flower":
        parts = [shape("Stem", "cube", b, (0, 0.35, 0), (0.08, 0.7, 0.08)), shape("Bloom", "sphere", a, (0, 0.8, 0), 0.4)]
    elif kind == "cactus":
        parts = [shape("Stem", "capsule", a, (0, 1.2, 0), (0.5, 1.2, 0.5)),
                 shape("Arm", "capsule", a, (0.45, 1.4, 0), (0.3, 0.45, 0.3))]
    elif kind == "rock":
        parts = [shape("Rock", "sphere", a, (0, 0.35, 0), (1.4, 0.8, 1.1))]
    elif kind == "snowman":
        parts = [shape("Base", "sphere", a, (0, 0.55, 0), 1.1), shape("Head", "sphere", a, (0, 1.4, 0), 0.7),
                 shape("Nose", "cube", b, (0, 1.4, -0.4), (0.1, 0.1, 0.3))]
    elif kind == "palm":
        parts = [shape("Trunk", "cylinder", b, (0, 1.6, 0), (0.3, 1.6, 0.3)),
                 shape("Leaves", "sphere", a, (0, 3.3, 0), (2.4, 0.5, 2.4))]
    elif kind == "umbrella":
        parts = [shape("Pole", "cylinder", b, (0, 1.0, 0), (0.08, 1.0, 0.08)),
                 shape("Canopy", "sphere", a, (0, 2.0, 0), (2.0, 0.5, 2.0))]
    elif kind == "windmill":
        parts = [shape("Tower", "cylinder", a, (0, 1.8, 0), (1.0, 1.8, 1.0)),
                 shape("Blades", "cube", b, (0, 3.2, -0.6), (3.2, 0.3, 0.1), euler=(0, 0, 30))]
    elif kind == "lamp":
        parts = [shape("Post", "cylinder", b, (0, 1.5, 0), (0.15, 1.5, 0.15)),
                 shape("Light", "sphere", a, (0, 3.1, 0), 0.5, shader="unlit")]
    elif kind == "flag":
        parts = [shape("Pole", "cylinder", b, (0, 2.0, 0), (0.1, 2.0, 0.1)),
                 shape("Cloth", "cube", a, (0.5, 3.4, 0), (1.0, 0.6, 0.05))]
    elif kind == "stand":
        parts = [shape("Seats", "cube", a, (0, 1.0, 0), (3.0, 2.0, 2.0)),
                 shape("Roof", "cube", b, (0, 2.3, 0), (3.2, 0.2, 2.2))]
    # The parts stand side by side under the scenery (one object each), turned
    # together by the prop's yaw about its foot.
    yaw = (pos[2] * 37) % 360
    c, sn = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    for k, p in enumerate(parts):
        t = p.setdefault("transform", {})
        lp = t.get("localPosition", v3(0, 0, 0))
        x, z = lp["x"] * PROP_SCALE, lp["z"] * PROP_SCALE
        t["localPosition"] = v3(pos[0] + x * c + z * sn, pos[1] + lp["y"] * PROP_SCALE, pos[2] - x * sn + z * c)
        ls = t.get("localScale", v3(1, 1, 1))
        t["localScale"] = v3(ls["x"] * PROP_SCALE, ls["y"] * PROP_SCALE, ls["z"] * PROP_SCALE)
        e = t.get("localEulerAngles", v3(0, 0, 0))
        t["localEulerAngles"] = v3(e["x"], (e["y"] + yaw) % 360, e["z"])
        p["name"] = "%s_%s" % (name, p["name"])
    return parts


def scenery(theme):
    ground, props = SCENERY[theme]
    length = SCENERY_END - SCENERY_START
    children = []
    # The ground on both sides reaches the road's edge, below every height step of a track.
    for side, x in (("GroundL", -32.0), ("GroundR", 32.0)):
        children.append(shape(side, "cube", ground, (x, SCENERY_GROUND - 0.5, SCENERY_START + length / 2), (60.0, 1.0, length)))
    k = 0
    for z in range(SCENERY_START, SCENERY_END, SCENERY_STEP):
        for side in (-1, 1):
            kind, a, b = props[k % len(props)]
            x = side * (6.5 + (k * 7) % 9)
            children.extend(prop(kind, a, b, "Prop_%d" % k, (x, SCENERY_GROUND, z + (k % 3) * 4)))
            k += 1
    name = "scenery_" + theme
    template(name, node(name, children=children))


# ---------------------------------------------------------------------------
# Textures.
# ---------------------------------------------------------------------------


def png(width, height, pixel):
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tap_hint():
    """A white ring with a dot: 'tap here'."""
    size = 128

    def pixel(x, y):
        d = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5)
        if 46 <= d <= 58 or d <= 22:
            return (255, 255, 255, 255)
        if d <= 60:
            return (255, 209, 102, 200)
        return (0, 0, 0, 0)

    files["Textrues/tap_hint.png"] = png(size, size, pixel)


# ---------------------------------------------------------------------------


def build():
    digits = [digit_mesh(d) for d in range(10)]
    signs = sign_meshes()
    gem = gem_mesh()
    play = play_mesh()
    animal_meshes = {kind: animal_mesh(kind) for kind in ANIMALS}
    lines = road_lines_mesh()
    road_piece("road_15", tiles=False, lines=lines)
    road_piece("tile_road", tiles=True, lines=lines)
    gate(signs, digits, gate_frame_mesh())
    diamond(gem)
    box()
    wall()
    jump()
    npc()
    skin()
    video(play)
    lottery(gem, digits)
    area()
    step()
    goods()
    trigger_gold()
    for g in range(1, END_GROUPS + 1):
        end_animal(g, animal_meshes)
    end_step(digits, signs)
    endmodel(animal_meshes)
    for theme in SCENERY:
        scenery(theme)
    tap_hint()


def encoded(path, data):
    if isinstance(data, bytes):
        return os.path.join(ASSETS, path), data
    if path.startswith(MESHES):
        text = json.dumps(data, separators=(",", ":")) + "\n"
    else:
        text = json.dumps(data, indent=2) + "\n"
    return os.path.join(ASSETS, path + ".json"), text.encode("utf-8")


def main():
    check = "--check" in sys.argv[1:]
    build()
    differ = []
    for path, data in sorted(files.items()):
        target, blob = encoded(path, data)
        if check:
            try:
                with open(target, "rb") as f:
                    if f.read() != blob:
                        differ.append(target)
            except FileNotFoundError:
                differ.append(target)
            continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(blob)
    if check:
        for d in differ:
            print("differs: " + os.path.relpath(d, ROOT))
        return 1 if differ else 0
    print("wrote %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
