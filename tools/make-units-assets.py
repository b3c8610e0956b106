#!/usr/bin/env python3
# Writes the squad's templates and effects: "Player/player_1", the six member
# skins "Player/monster_1".."monster_6" (one child per animation, each with
# its own member material carrying "_AnimLen" and "_Motion"), their two
# meshes and face texture, and every effect under "Effect/" with its
# Duration. The JSON files it writes are the assets; run it again after
# changing it:  python3 tools/make-units-assets.py
import json, math, os, re, struct, sys, zlib
# Run from anywhere: the asset folder is found next to this script.
root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets')

def v(x, y, z): return {"x": x, "y": y, "z": z}

def renderer(mesh, mat):
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": mat}]

# Animation children: name -> (cycle length in seconds, motion id the member shader may use)
ANIMS = [("Idle", 1.2, 0), ("Run", 0.5, 1), ("Balance", 0.8, 2), ("Dance", 0.9, 3), ("Float", 1.0, 0), ("Dead", 0.6, 0)]

# Six skins: distinct body shapes and colours.
SKINS = {
    1: ("capsule", "#FF8A1F", v(0.70, 0.45, 0.70), 0.45),   # orange pill
    2: ("sphere", "#2F8CFF", v(0.88, 0.88, 0.88), 0.44),    # blue ball
    3: ("Player/Meshes/block", "#3CCB5A", v(0.72, 0.82, 0.72), 0.41),  # green block
    4: ("Player/Meshes/drum", "#FF5FA8", v(0.80, 0.45, 0.80), 0.45),  # pink drum
    5: ("capsule", "#9B5CFF", v(0.50, 0.48, 0.50), 0.48),   # purple, tall and thin
    6: ("sphere", "#FFD21F", v(1.00, 0.70, 1.00), 0.35),    # yellow, wide and squat
}

# The face texture sits at u = 0.75, v = 0.62: the front (+z) of spheres and
# capsules, and of the block and drum meshes below.
def member_material(mesh, color, length, motion):
    m = {"shader": "member", "color": color, "mainTexture": "Player/face",
         "floats": {"_AnimLen": length, "_Motion": motion, "_Gloss": 0.6}}
    return m

# A box whose front face (+z) carries the face; the other faces take a plain
# corner of the texture.
def block_mesh():
    verts, uvs, tris = [], [], []
    faces = [((1,0,0),(0,0,1),(0,1,0)), ((-1,0,0),(0,0,-1),(0,1,0)), ((0,1,0),(1,0,0),(0,0,1)),
             ((0,-1,0),(1,0,0),(0,0,-1)), ((0,0,1),(-1,0,0),(0,1,0)), ((0,0,-1),(1,0,0),(0,1,0))]
    def add(a, b): return tuple(x + y for x, y in zip(a, b))
    def mul(a, k): return tuple(x * k for x in a)
    def sub(a, b): return tuple(x - y for x, y in zip(a, b))
    def cross(a, b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
    def dot(a, b): return sum(x * y for x, y in zip(a, b))
    for n, u, w in faces:
        c = mul(n, 0.5)
        corners = [add(add(c, mul(u, su * 0.5)), mul(w, sv * 0.5)) for su, sv in ((-1,-1),(1,-1),(1,1),(-1,1))]
        base = len(verts)
        for (su, sv), p in zip(((-1,-1),(1,-1),(1,1),(-1,1)), corners):
            verts.append(p)
            # front: u runs 1 -> 0.5 across the face (x grows to the left seen from the front)
            uvs.append((0.75 + su * 0.125, 0.62 + sv * 0.5 * 0.95) if n == (0,0,1) else (0.05, 0.05))
        for a, b, cc in ((0, 1, 2), (0, 2, 3)):
            pa, pb, pc = verts[base + a], verts[base + b], verts[base + cc]
            if dot(cross(sub(pb, pa), sub(pc, pa)), n) < 0: b, cc = cc, b
            tris += [base + a, base + b, base + cc]
    flat = lambda xs: [round(x, 4) for t in xs for x in t]
    return {"vertices": flat(verts), "uv": flat(uvs), "triangles": tris}

# A cylinder 2 high with radius 0.5 (like the primitive) whose side wraps
# the texture with the front (+z) at u = 0.75 and whose caps take a plain
# corner of it, so the face shows only in front.
def drum_mesh(slices=24):
    verts, norms, uvs, tris = [], [], [], []
    for i in range(slices + 1):
        a = 2 * math.pi * i / slices
        n = (math.cos(a), 0.0, math.sin(a))
        u = 1.0 - i / slices
        for y, vv in ((-1.0, 0.0), (1.0, 1.0)):
            verts.append((0.5 * n[0], y, 0.5 * n[2])); norms.append(n); uvs.append((u, vv))
    def tri(a, b, c, out):
        pa, pb, pc = verts[a], verts[b], verts[c]
        ab = [pb[k] - pa[k] for k in range(3)]; ac = [pc[k] - pa[k] for k in range(3)]
        cr = (ab[1]*ac[2]-ab[2]*ac[1], ab[2]*ac[0]-ab[0]*ac[2], ab[0]*ac[1]-ab[1]*ac[0])
        if sum(cr[k] * out[k] for k in range(3)) < 0: b, c = c, b
        tris.extend([a, b, c])
    for i in range(slices):
        a = 2 * i
        out = norms[a]
        mid = 2 * math.pi * (i + 0.5) / slices
        out = (math.cos(mid), 0.0, math.sin(mid))
        tri(a, a + 1, a + 3, out); tri(a, a + 3, a + 2, out)
    for y in (-1.0, 1.0):
        n = (0.0, y, 0.0)
        centre = len(verts); verts.append((0.0, y, 0.0)); norms.append(n); uvs.append((0.05, 0.05))
        ring = len(verts)
        for i in range(slices + 1):
            a = 2 * math.pi * i / slices
            verts.append((0.5 * math.cos(a), y, 0.5 * math.sin(a))); norms.append(n); uvs.append((0.05, 0.05))
        for i in range(slices): tri(centre, ring + i, ring + i + 1, n)
    flat = lambda xs: [round(x, 4) for t in xs for x in t]
    return {"vertices": flat(verts), "normals": flat(norms), "uv": flat(uvs), "triangles": tris}

def write(rel, node):
    path = os.path.join(root, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        text = json.dumps(node, indent=2, ensure_ascii=False)
        # Small objects (vectors, materials' floats) on one line.
        text = re.sub(r'\{\s*\n\s*("x": [^{}\[\]]*?)\s*\n\s*\}', lambda m: "{" + re.sub(r'\s*\n\s*', ' ', m.group(1)) + "}", text)
        text = re.sub(r'\{\s*\n\s*("_AnimLen": [^{}\[\]]*?)\s*\n\s*\}', lambda m: "{" + re.sub(r'\s*\n\s*', ' ', m.group(1)) + "}", text)
        f.write(text + "\n")

os.makedirs(os.path.join(root, "Player/Meshes"), exist_ok=True)
for name, mesh in (("block", block_mesh()), ("drum", drum_mesh())):
    with open(os.path.join(root, "Player/Meshes/" + name + ".json"), "w") as f:
        json.dump(mesh, f)
        f.write("\n")

# The member templates in the game are tools/make-member-creatures.py's
# little creatures; these plain-shape ones are written only on request.
for sid, (mesh, color, scale, y) in (SKINS.items() if "--plain-members" in sys.argv else ()):
    children = []
    for name, length, motion in ANIMS:
        children.append({
            "name": name,
            "transform": {"localPosition": v(0, y, 0), "localScale": scale},
            "components": renderer(mesh, member_material(mesh, color, length, motion)),
        })
    write(f"Player/monster_{sid}", {
        "name": f"monster_{sid}",
        "tag": "Monster",
        "components": [
            {"type": "Monster", "m_pos": v(0, -0.07, 0), "m_gap": 1.0},
            {"type": "BoxCollider", "isTrigger": True, "center": v(0, 0.45, 0), "size": v(0.7, 0.9, 0.7)},
        ],
        "children": children,
    })

write("Player/player_1", {
    "name": "player_1",
    "tag": "Player",
    "components": [
        {"type": "Player"},
        {"type": "CharacterController", "center": v(0, 0.5, 0), "radius": 0.35, "height": 1.0, "slopeLimit": 80},
        {"type": "Rigidbody", "useGravity": True, "isKinematic": False},
        {"type": "CapsuleCollider", "isTrigger": False, "center": v(0, 0.5, 0), "radius": 0.35, "height": 1.0},
    ],
    "children": [{
        "name": "Shadow",
        "transform": {"localPosition": v(0, 0.02, 0), "localScale": v(1.0, 0.01, 1.0)},
        "components": renderer("cylinder", {"shader": "transparent", "color": "#00000055"}),
    }],
})

def part(name, mesh, color, pos, scale, euler=None, shader="unlit", extra=None):
    t = {"localPosition": pos, "localScale": scale}
    if euler: t["localEulerAngles"] = euler
    comps = renderer(mesh, {"shader": shader, "color": color})
    if extra: comps += extra
    return {"name": name, "transform": t, "components": comps}

def spin(x, y, z): return {"type": "EffectRotate", "SpeedX": x, "SpeedY": y, "SpeedZ": z}

def effect(name, duration, children, auto=True, rotate=None):
    comps = []
    if duration is not None:
        comps.append({"type": "EffectParam", "AutoDestroy": auto, "Duration": duration})
    if rotate: comps.append(rotate)
    write(f"Effect/{name}", {"name": name, "components": comps, "children": children})

# Returned by their users (members, the squad, walls): no self-return timer.
effect("effect_trail", None, [
    part("Streak", "capsule", "#FFFFFF88", v(0, -0.55, 0), v(0.35, 0.45, 0.35), shader="transparent"),
    part("Glow", "sphere", "#FFF3B066", v(0, -1.0, 0), v(0.25, 0.25, 0.25), shader="transparent"),
])
effect("effect_jiaoyin", None, [
    part("Mark", "cube", "#3A2A1ACC", v(0, 0.45, 0), v(0.6, 0.75, 0.02), shader="transparent"),
    part("ToeL", "sphere", "#3A2A1ACC", v(-0.18, 0.9, 0), v(0.16, 0.16, 0.02), shader="transparent"),
    part("ToeR", "sphere", "#3A2A1ACC", v(0.18, 0.9, 0), v(0.16, 0.16, 0.02), shader="transparent"),
])
effect("water", None, [
    # The tile's origin is its surface; it reaches 1 unit down and 5 units along the track.
    part("Water", "cube", "#2C9CFF99", v(0, -0.5, 0), v(3.6, 1.0, 5.0), shader="transparent"),
    part("Surface", "cube", "#BFE6FFAA", v(0, -0.01, 0), v(3.6, 0.02, 5.0), shader="transparent"),
])

# One-shot effects that return themselves.
effect("effect_dead", 0.6, [
    part("Puff", "sphere", "#DDDDDDAA", v(0, 0, 0), v(0.8, 0.8, 0.8), shader="transparent"),
    part("PuffL", "sphere", "#BBBBBB99", v(-0.35, 0.15, 0), v(0.45, 0.45, 0.45), shader="transparent"),
    part("PuffR", "sphere", "#BBBBBB99", v(0.35, 0.2, 0.1), v(0.4, 0.4, 0.4), shader="transparent"),
], rotate=spin(0, 180, 0))
effect("effect_diamond", 0.8, [
    part("Gem", "cube", "#46F0FF", v(0, 0.4, 0), v(0.35, 0.35, 0.35), euler=v(45, 0, 45)),
    part("Spark1", "cube", "#B8FBFF", v(0.45, 0.7, 0), v(0.12, 0.12, 0.12), euler=v(45, 0, 45)),
    part("Spark2", "cube", "#B8FBFF", v(-0.45, 0.6, 0), v(0.12, 0.12, 0.12), euler=v(45, 0, 45)),
    part("Spark3", "cube", "#B8FBFF", v(0, 0.9, 0.3), v(0.1, 0.1, 0.1), euler=v(45, 0, 45)),
], rotate=spin(0, 360, 0))
effect("effect_add", 1.0, [
    part("PlusH", "cube", "#35E05A", v(0, 1.2, 0), v(0.9, 0.25, 0.1)),
    part("PlusV", "cube", "#35E05A", v(0, 1.2, 0), v(0.25, 0.9, 0.1)),
    part("Ring", "cylinder", "#35E05A88", v(0, 0.05, 0), v(2.4, 0.02, 2.4), shader="transparent"),
], rotate=spin(0, 270, 0))
effect("effect_reduce", 1.0, [
    part("Minus", "cube", "#FF3B3B", v(0, 1.2, 0), v(0.9, 0.25, 0.1)),
    part("Ring", "cylinder", "#FF3B3B88", v(0, 0.05, 0), v(2.4, 0.02, 2.4), shader="transparent"),
], rotate=spin(0, 270, 0))
effect("effect_jump", 0.5, [
    part("Ring", "cylinder", "#FFFFFFAA", v(0, 0.02, 0), v(1.3, 0.02, 1.3), shader="transparent"),
    part("Dust", "sphere", "#E8D9B8AA", v(0, 0.12, 0), v(0.7, 0.2, 0.7), shader="transparent"),
])
effect("effect_money", 1.0, [
    part("Coin", "cylinder", "#FFC81E", v(0, 0.5, 0), v(0.6, 0.06, 0.6), euler=v(90, 0, 0)),
    part("Shine", "sphere", "#FFF2A866", v(0, 0.5, 0), v(0.9, 0.9, 0.9), shader="transparent"),
], rotate=spin(0, 360, 0))
effect("effect_revive", 1.0, [
    part("Halo", "cylinder", "#FFE15CAA", v(0, 0.05, 0), v(1.8, 0.03, 1.8), shader="transparent"),
    part("Beam", "cylinder", "#FFF6C066", v(0, 1.5, 0), v(1.0, 1.5, 1.0), shader="transparent"),
    part("Star", "cube", "#FFE15C", v(0, 2.4, 0), v(0.3, 0.3, 0.3), euler=v(0, 45, 45)),
], rotate=spin(0, 120, 0))

# Writes assets/Player/face.png: white (the body colour shows through), with
# two eyes and a smile centred at u = 0.75, v = 0.62 -- the front (+z) of the
# round primitives.
W, H = 256, 128
px = [[(255, 255, 255, 255) for _ in range(W)] for _ in range(H)]
def put(x, y, c):
    if 0 <= x < W and 0 <= y < H: px[y][x] = c
def disc(cx, cy, r, c):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r: put(x, y, c)
cx, cy = 0.75 * W, (1 - 0.62) * H   # image rows run top to bottom, v bottom to top
dark = (30, 24, 36, 255)
for dx in (-11, 11):
    disc(cx + dx, cy, 5.5, dark)
    disc(cx + dx + 1.8, cy - 1.8, 1.8, (255, 255, 255, 255))
# smile: an arc below the eyes
for i in range(60):
    a = math.pi * (0.15 + 0.7 * i / 59)
    disc(cx + 9 * math.cos(a), cy + 9 + 5 * math.sin(a), 1.4, dark)
# cheeks
for dx in (-19, 19):
    disc(cx + dx, cy + 8, 3.2, (255, 170, 170, 255))
raw = b''.join(b'\x00' + bytes(sum(row, ())) for row in [[c for c in r] for r in px])
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
with open(os.path.join(root, 'Player/face.png'), 'wb') as out:
    out.write(png)
