#!/usr/bin/env python3
# Writes the squad's six member skins as little creatures like the skin
# shop's icons: a round body with feet and a tail, each skin with its own
# extra on the head (round ears, an antenna, a leaf, bunny ears, horns, a
# crown) and a face in front.
#
#   assets/Player/Meshes/creature_N.json  one mesh per skin (vertices,
#                                         normals, uv, triangles)
#   assets/Player/creature_N.png          its colours and face
#   assets/Player/monster_N.json          the member template that wears them
#
# The squad runs away from the camera, which looks down on it from behind,
# so what the player mostly sees is the back and the top: the extras stick
# out to the sides and backwards where the member stacked above does not
# hide them, and a tail and two feet show from behind. The face is on the
# front (+z) for the views that swing round.
#
# Each member is one mesh in one draw: AniPlay animates the first renderer of
# an animation child, and the "member" shader moves the whole mesh (bob,
# lean, sway and squash about its lowest point, the feet). The colours come
# from the texture, so the material colour is white. Parts take their colour
# from a cell of the texture's lower half (one UV for all three corners of a
# triangle, so mipmapping never blends cells); the front of the body maps
# onto the face picture in the upper half.
#
# Keep the triangle counts modest (about 200 to 240 a member, near the
# capsule's 192): a squad draws a hundred members or more.
# Run it again after changing it:  python3 tools/make-member-creatures.py
import json, math, os, re, struct, zlib

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')

# The skins' colours, as the shop's icons show them.
SKIN_COLOURS = {1: 0xFF8A1F, 2: 0x2F8CFF, 3: 0x3CCB5A, 4: 0xFF5FA8, 5: 0x9B5CFF, 6: 0xFFD21F}
INK = 0x2B2D42
WHITE = 0xFFFFFF
GOLD = 0xFFC93C

# Animation children: name -> (cycle length in seconds, member shader motion).
ANIMS = [("Idle", 1.2, 0), ("Run", 0.5, 1), ("Balance", 0.8, 2), ("Dance", 0.9, 3), ("Float", 1.0, 0), ("Dead", 0.6, 0)]

# The mesh's origin sits 0.45 above the member's origin (the animation
# children's position), so the feet touch y = -0.45 in mesh space.
CHILD_Y = 0.45
GROUND = -0.45

# --------------------------------------------------------------- colours

def rgb(hex_colour):
    return ((hex_colour >> 16) & 255, (hex_colour >> 8) & 255, hex_colour & 255)

def darker(c, f): return tuple(round(x * f) for x in c)
def lighter(c, t): return tuple(round(x + (255 - x) * t) for x in c)

# Cells of the texture's lower half: 8 columns x 4 rows of 16 x 16 texels.
CELLS = ["body", "dark", "light", "ink", "white", "accent", "inner", "deep"]

def palette(skin):
    body = rgb(SKIN_COLOURS[skin])
    accent = {1: darker(body, 0.78), 2: rgb(GOLD), 3: rgb(0x1E9E45), 4: rgb(WHITE),
              5: rgb(WHITE), 6: rgb(0xFF9F1C)}[skin]
    return {"body": body, "dark": darker(body, 0.78), "light": lighter(body, 0.35), "ink": rgb(INK),
            "white": rgb(WHITE), "accent": accent, "inner": lighter(rgb(0xFF8FB0), 0.2),
            "deep": darker(body, 0.55)}

def cell_uv(name):
    i = CELLS.index(name)
    col, row = i % 8, i // 8
    return ((col + 0.5) / 8, (row + 0.5) / 8)   # rows from the bottom of the picture

# ------------------------------------------------------------ geometry

def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def mul(a, k): return (a[0] * k, a[1] * k, a[2] * k)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def norm(a):
    l = math.sqrt(dot(a, a))
    return mul(a, 1 / l) if l > 1e-12 else (0.0, 1.0, 0.0)

def rotation(ex=0.0, ey=0.0, ez=0.0):
    """A rotation by Euler angles in degrees: z first, then x, then y."""
    def rx(p, a):
        c, s = math.cos(a), math.sin(a)
        return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)
    def ry(p, a):
        c, s = math.cos(a), math.sin(a)
        return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)
    def rz(p, a):
        c, s = math.cos(a), math.sin(a)
        return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])
    ax, ay, az = (math.radians(e) for e in (ex, ey, ez))
    turn = lambda p: ry(rx(rz(p, az), ax), ay)
    turn.inverse = lambda p: rz(rx(ry(p, -ay), -ax), -az)
    return turn

def no_turn(p): return p
no_turn.inverse = no_turn

class Mesh:
    """Triangles with their own corners: (position, normal) x 3 and one
    colour rule per triangle; vertices are shared where all three agree.
    Parts are added one by one; a part that is a closed convex solid hides
    what lies wholly inside it, and those triangles are left out."""
    def __init__(self):
        self.verts, self.norms, self.uvs, self.tris = [], [], [], []
        self.index = {}
        self.pending, self.solids = [], []
        self.part = -1

    def begin_part(self, inside=None):
        self.part += 1
        if inside: self.solids.append((self.part, inside))

    def finish(self):
        for part, ps, ns, uvs in self.pending:
            if any(other != part and all(inside(p) for p in ps) for other, inside in self.solids): continue
            self.tris.extend(self.vertex(p, n, uv) for p, n, uv in zip(ps, ns, uvs))
        self.pending = []

    def vertex(self, p, n, uv):
        key = tuple(round(x, 3) for x in p + n + uv)
        if key not in self.index:
            self.index[key] = len(self.verts)
            self.verts.append(p); self.norms.append(n); self.uvs.append(uv)
        return self.index[key]

    def triangle(self, corners, uv_of):
        (pa, na), (pb, nb), (pc, nc) = corners
        face = cross(sub(pb, pa), sub(pc, pa))
        if dot(face, face) < 1e-14: return          # degenerate (poles)
        outward = add(add(na, nb), nc)
        if dot(face, outward) < 0:                  # the engine's winding: along the outward normal
            (pb, nb), (pc, nc) = (pc, nc), (pb, nb)
        uvs = uv_of((pa, pb, pc), (na, nb, nc))
        self.pending.append((self.part, (pa, pb, pc), (na, nb, nc), uvs))

    def json(self):
        # Millimetres are plenty, and short numbers keep the file quick to
        # read (headless runs load every skin's template too).
        def number(x):
            text = f"{x:.3f}".rstrip("0").rstrip(".")
            return "0" if text in ("", "-0") else text
        flat = lambda xs: "[" + ",".join(number(x) for t in xs for x in t) + "]"
        return ('{"vertices":' + flat(self.verts) + ',"normals":' + flat(self.norms) + ',"uv":' + flat(self.uvs) +
                ',"triangles":[' + ",".join(str(i) for i in self.tris) + "]}")

def plain(name):
    uv = cell_uv(name)
    return lambda ps, ns: (uv, uv, uv)

def ellipsoid(mesh, centre, radii, slices, stacks, colour, turn=None):
    """A lat-long ellipsoid; `colour` is a cell name or a rule (positions, normals) -> uvs."""
    turn = turn or no_turn
    rule = plain(colour) if isinstance(colour, str) else colour
    def inside(p):
        q = turn.inverse(sub(p, centre))
        return sum((q[k] / radii[k]) ** 2 for k in range(3)) < 0.97
    mesh.begin_part(inside)
    rings = []
    for j in range(stacks + 1):
        lat = -math.pi / 2 + math.pi * j / stacks
        ring = []
        for i in range(slices):
            lon = 2 * math.pi * i / slices
            d = (math.cos(lat) * math.sin(lon), math.sin(lat), math.cos(lat) * math.cos(lon))
            p = (d[0] * radii[0], d[1] * radii[1], d[2] * radii[2])
            n = norm((p[0] / radii[0] ** 2, p[1] / radii[1] ** 2, p[2] / radii[2] ** 2))
            ring.append((add(centre, turn(p)), norm(turn(n))))
        rings.append(ring)
    for j in range(stacks):
        for i in range(slices):
            a, b = rings[j][i], rings[j][(i + 1) % slices]
            c, d = rings[j + 1][i], rings[j + 1][(i + 1) % slices]
            mesh.triangle((a, c, d), rule)
            mesh.triangle((a, d, b), rule)

def cone(mesh, base, tip, radius, sides, colour):
    """An open cone from a ring round `base` to `tip` (the base sits inside the body)."""
    mesh.begin_part()
    axis = norm(sub(tip, base))
    side = norm(cross(axis, (0.0, 0.0, 1.0) if abs(axis[2]) < 0.9 else (1.0, 0.0, 0.0)))
    other = cross(axis, side)
    length = math.sqrt(dot(sub(tip, base), sub(tip, base)))
    ring = []
    for i in range(sides):
        a = 2 * math.pi * i / sides
        d = add(mul(side, math.cos(a)), mul(other, math.sin(a)))
        n = norm(add(mul(d, length), mul(axis, radius)))
        ring.append((add(base, mul(d, radius)), n))
    for i in range(sides):
        a, b = ring[i], ring[(i + 1) % sides]
        n_tip = norm(add(a[1], b[1]))
        mesh.triangle((a, b, (tip, n_tip)), plain(colour))

def tube(mesh, start, end, radius, sides, colour):
    """An open tube (a stalk whose ends are hidden in what it joins)."""
    mesh.begin_part()
    axis = norm(sub(end, start))
    side = norm(cross(axis, (0.0, 0.0, 1.0) if abs(axis[2]) < 0.9 else (1.0, 0.0, 0.0)))
    other = cross(axis, side)
    ring = [norm(add(mul(side, math.cos(2 * math.pi * i / sides)), mul(other, math.sin(2 * math.pi * i / sides))))
            for i in range(sides)]
    for i in range(sides):
        d0, d1 = ring[i], ring[(i + 1) % sides]
        a0, a1 = (add(start, mul(d0, radius)), d0), (add(start, mul(d1, radius)), d1)
        b0, b1 = (add(end, mul(d0, radius)), d0), (add(end, mul(d1, radius)), d1)
        mesh.triangle((a0, b0, b1), plain(colour))
        mesh.triangle((a0, b1, a1), plain(colour))

# ---------------------------------------------------------------- body

BODY_CENTRE = (0.0, -0.06, 0.0)
BODY_RADII = (0.36, 0.34, 0.33)

# The face picture covers the upper half of the texture (128 x 64 texels):
# 0.8 across and 0.4 high on the front of the body, centred at FACE_Y.
FACE_Y = 0.0
FACE_W, FACE_H = 0.8, 0.4

def face_uv(p):
    # Seen from the front, the creature's right (+x) is on the viewer's left.
    return (0.5 - p[0] / FACE_W, 0.75 + (p[1] - FACE_Y) / FACE_H * 0.5)

def body_rule(ps, ns):
    # Front triangles well inside the face picture take it; the rest the
    # plain body colour (the face picture's background is that colour too,
    # so the edge between them does not show).
    front = all(n[2] > 0.15 for n in ns) and all(abs(p[1] - FACE_Y) < FACE_H * 0.42 for p in ps)
    if front: return tuple(face_uv(p) for p in ps)
    return plain("body")(ps, ns)

def body(mesh):
    ellipsoid(mesh, BODY_CENTRE, BODY_RADII, 10, 7, body_rule)
    # Feet: flat ovals peeking out under the front and back of the body.
    for s in (-1, 1):
        ellipsoid(mesh, (s * 0.17, GROUND + 0.06, 0.0), (0.13, 0.06, 0.17), 6, 3, "dark")

def tail(mesh, colour="light", size=0.095, centre=(0.0, -0.2, -0.33)):
    ellipsoid(mesh, centre, (size, size, size * 0.9), 5, 3, colour)

def top(x):
    """The height of the body's surface above (x, 0)."""
    return BODY_CENTRE[1] + BODY_RADII[1] * math.sqrt(max(0.0, 1 - (x / BODY_RADII[0]) ** 2))

# --------------------------------------------------------- each skin's extra

def ear_rule(ps, ns):
    # The inside of a round ear faces forward and is lighter.
    inside = sum(n[2] for n in ns) / 3 > 0.45
    return plain("inner" if inside else "dark")(ps, ns)

def round_ears(mesh):
    for s in (-1, 1):
        ellipsoid(mesh, (s * 0.27, 0.20, -0.06), (0.14, 0.14, 0.06), 7, 3, ear_rule, rotation(ez=-s * 30))
    tail(mesh)

def antenna(mesh):
    base = (0.03, top(0.03) - 0.03, -0.02)
    tip = (0.14, 0.44, -0.14)
    tube(mesh, base, tip, 0.028, 4, "deep")
    ellipsoid(mesh, tip, (0.085, 0.085, 0.085), 6, 3, "accent")
    tail(mesh)

def leaf(mesh):
    # A leaf on a short stem, leaning right and backwards.
    stem_top = (0.03, 0.38, -0.06)
    tube(mesh, (0.0, top(0.0) - 0.03, 0.0), stem_top, 0.025, 4, "accent")
    ellipsoid(mesh, (0.17, 0.44, -0.15), (0.2, 0.035, 0.11), 6, 3, "accent", rotation(ez=30, ey=40))
    tail(mesh)

def bunny_ears(mesh):
    for s in (-1, 1):
        ellipsoid(mesh, (s * 0.13, 0.37, -0.08), (0.065, 0.17, 0.045), 6, 3, ear_rule,
                  rotation(ex=-18, ez=-s * 12))
    tail(mesh, "white", 0.1, (0.0, -0.2, -0.33))

def horns(mesh):
    for s in (-1, 1):
        base = (s * 0.2, top(0.2) - 0.04, -0.02)
        cone(mesh, base, (s * 0.37, 0.47, -0.1), 0.085, 5, "accent")
    tail(mesh)

def crown(mesh):
    # A band round the top of the head and five points; it leans backwards
    # a little so the points show behind the member above.
    centre_y = top(0.0) - 0.03
    turn = rotation(ex=-14)
    band_r, band_h, sides = 0.17, 0.08, 8
    ring_lo, ring_hi = [], []
    mesh.begin_part()
    for i in range(sides):
        a = 2 * math.pi * i / sides
        d = (math.sin(a), 0.0, math.cos(a))
        n = norm(turn(d))
        ring_lo.append((add((0.0, centre_y, 0.0), turn((d[0] * band_r, 0.0, d[2] * band_r))), n))
        ring_hi.append((add((0.0, centre_y, 0.0), turn((d[0] * band_r, band_h, d[2] * band_r))), n))
    for i in range(sides):
        j = (i + 1) % sides
        mesh.triangle((ring_lo[i], ring_hi[i], ring_hi[j]), plain("accent"))
        mesh.triangle((ring_lo[i], ring_hi[j], ring_lo[j]), plain("accent"))
    for k in range(5):
        a = 2 * math.pi * k / 5
        d = (math.sin(a), 0.0, math.cos(a))
        base = add((0.0, centre_y, 0.0), turn((d[0] * band_r * 0.92, band_h * 0.8, d[2] * band_r * 0.92)))
        tip = add((0.0, centre_y, 0.0), turn((d[0] * band_r * 1.08, band_h + 0.12, d[2] * band_r * 1.08)))
        cone(mesh, base, tip, 0.055, 3, "accent")
    tail(mesh)

EXTRAS = {1: round_ears, 2: antenna, 3: leaf, 4: bunny_ears, 5: horns, 6: crown}

def creature(skin):
    mesh = Mesh()
    body(mesh)
    EXTRAS[skin](mesh)
    mesh.finish()
    return mesh

# ------------------------------------------------------------- texture

TEX_W, TEX_H = 128, 128

def texture(skin):
    pal = palette(skin)
    px = [[pal["body"] + (255,) for _ in range(TEX_W)] for _ in range(TEX_H)]
    # Lower half: the colour cells (image rows run top to bottom, v bottom to top).
    for i, name in enumerate(CELLS):
        col, row = i % 8, i // 8
        for y in range(16):
            for x in range(16):
                px[TEX_H - 1 - (row * 16 + y)][col * 16 + x] = pal[name] + (255,)

    # Upper half: the face, drawn with 4 x 4 samples a texel for soft edges.
    def paint(inside, colour):
        for ty in range(TEX_H // 2):
            for tx in range(TEX_W):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        u = (tx + (sx + 0.5) / 4) / TEX_W
                        v = 1 - (ty + (sy + 0.5) / 4) / TEX_H
                        # back to the front of the body: x to the viewer's right, y up
                        x = (0.5 - u) * FACE_W
                        y = FACE_Y + (v - 0.75) / 0.5 * FACE_H
                        if inside(-x, y): hits += 1
                if hits:
                    a = hits / 16
                    old = px[ty][tx]
                    px[ty][tx] = tuple(round(old[k] * (1 - a) + colour[k] * a) for k in range(3)) + (255,)

    def disc(cx, cy, rx, ry=None):
        ry = ry or rx
        return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1

    # Sizes follow the icon's face, for a body of radius 0.36 seen from the front.
    r = 0.34
    ink, white = pal["ink"], pal["white"]
    for s in (-1, 1):
        paint(disc(s * 0.32 * r, 0.10 * r, 0.26 * r, 0.28 * r), white)
        paint(disc(s * 0.28 * r, 0.06 * r, 0.13 * r, 0.14 * r), ink)
        paint(disc(s * 0.28 * r - 0.045 * r, 0.11 * r, 0.045 * r), white)
        paint(disc(s * 0.62 * r, -0.22 * r, 0.11 * r, 0.07 * r), lighter(rgb(0xFF8FB0), 0.25))
    def smile(x, y):
        d = math.hypot(x, y + 0.1 * r)
        return 0.11 * r <= d <= 0.165 * r and y < -0.17 * r
    paint(smile, pal["deep"])
    # A shine on the upper left of the face, as on the icons.
    paint(disc(-0.48 * r, 0.42 * r, 0.16 * r, 0.1 * r), pal["light"])

    raw = b''.join(b'\x00' + bytes(c for p in row for c in p) for row in px)
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', TEX_W, TEX_H, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

# ------------------------------------------------------------- templates

def v(x, y, z): return {"x": x, "y": y, "z": z}

def member_template(skin):
    children = []
    for name, length, motion in ANIMS:
        children.append({
            "name": name,
            "transform": {"localPosition": v(0, CHILD_Y, 0), "localScale": v(1, 1, 1)},
            "components": [
                {"type": "MeshFilter", "mesh": f"Player/Meshes/creature_{skin}"},
                {"type": "MeshRenderer", "material": {
                    "shader": "member", "color": "#FFFFFF", "mainTexture": f"Player/creature_{skin}",
                    "floats": {"_AnimLen": length, "_Motion": motion, "_Gloss": 0.6}}},
            ],
        })
    return {
        "name": f"monster_{skin}",
        "tag": "Monster",
        "components": [
            {"type": "Monster", "m_pos": v(0, -0.07, 0), "m_gap": 1.0},
            {"type": "BoxCollider", "isTrigger": True, "center": v(0, 0.45, 0), "size": v(0.7, 0.9, 0.7)},
        ],
        "children": children,
    }

def write_template(rel, node):
    text = json.dumps(node, indent=2, ensure_ascii=False)
    # Small objects (vectors, materials' floats) on one line.
    text = re.sub(r'\{\s*\n\s*("x": [^{}\[\]]*?)\s*\n\s*\}', lambda m: "{" + re.sub(r'\s*\n\s*', ' ', m.group(1)) + "}", text)
    text = re.sub(r'\{\s*\n\s*("_AnimLen": [^{}\[\]]*?)\s*\n\s*\}', lambda m: "{" + re.sub(r'\s*\n\s*', ' ', m.group(1)) + "}", text)
    with open(os.path.join(root, rel + ".json"), "w") as f:
        f.write(text + "\n")

def main():
    os.makedirs(os.path.join(root, "Player/Meshes"), exist_ok=True)
    for skin in SKIN_COLOURS:
        mesh = creature(skin)
        with open(os.path.join(root, f"Player/Meshes/creature_{skin}.json"), "w") as f:
            f.write(mesh.json() + "\n")
        with open(os.path.join(root, f"Player/creature_{skin}.png"), "wb") as f:
            f.write(texture(skin))
        write_template(f"Player/monster_{skin}", member_template(skin))
        print(f"creature_{skin}: {len(mesh.tris) // 3} triangles, {len(mesh.verts)} vertices")

main()
