#!/usr/bin/env python3
"""Writes the world's models as binary glTF files beside this script:

  personaggio.glb  the character: head with a face, body, arms and legs on
                   their own nodes, and the clips idle, walk, run, jump, land
                   and cheer as node animations
  blocco.glb       the golden block (rounded edges) and the digits 0-9 that
                   are set on its faces
  albero.glb       a round tree and a pine ("Albero", "Pino")
  roccia.glb       a rock
  siepe.glb        a stretch of hedge, 2 m long
  staccionata.glb  a stretch of wooden fence, 2 m long

Colours come from the style module (scenes/style.h, the kWorld... lines).
Standard library only; the output is the same on every run. Run again with
`make models`.
"""

import json
import math
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
STYLE = os.path.join(HERE, "..", "..", "scenes", "style.h")


def colours():
    out = {}
    with open(STYLE, encoding="utf-8") as f:
        for line in f:
            m = re.search(r"Color (kWorld\w+) = rgb\(0x([0-9A-Fa-f]{6})", line)
            if m:
                v = int(m.group(2), 16)
                out[m.group(1)[len("kWorld"):]] = [((v >> 16) & 255) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255, 1.0]
    return out


C = colours()

# ---- small vector helpers ---------------------------------------------------


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


def scale(a, s):
    return [a[0] * s, a[1] * s, a[2] * s]


def norm(a):
    n = math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) or 1.0
    return [a[0] / n, a[1] / n, a[2] / n]


def clamp(v, lo, hi):
    return max(lo, min(hi, v))


def quat_euler(x=0.0, y=0.0, z=0.0):
    """A rotation of x, then y, then z degrees about the axes, as (x, y, z, w)."""
    def axis(a, d):
        h = math.radians(d) / 2
        return [a[0] * math.sin(h), a[1] * math.sin(h), a[2] * math.sin(h), math.cos(h)]

    def mul(q, r):
        x1, y1, z1, w1 = q
        x2, y2, z2, w2 = r
        return [w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2, w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2,
                w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2, w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2]
    return mul(axis([0, 0, 1], z), mul(axis([0, 1, 0], y), axis([1, 0, 0], x)))


# ---- shapes: (positions, normals, indices) ----------------------------------


class Shape:
    def __init__(self):
        self.p, self.n, self.i = [], [], []

    def extend(self, other):
        base = len(self.p)
        self.p += other.p
        self.n += other.n
        self.i += [base + k for k in other.i]
        return self

    def moved(self, by):
        s = Shape()
        s.p = [add(p, by) for p in self.p]
        s.n = list(self.n)
        s.i = list(self.i)
        return s


def ellipsoid(radii, centre=(0, 0, 0), rings=12, segments=16):
    s = Shape()
    for r in range(rings + 1):
        v = math.pi * r / rings
        for k in range(segments + 1):
            u = 2 * math.pi * k / segments
            d = [math.sin(v) * math.cos(u), math.cos(v), math.sin(v) * math.sin(u)]
            s.p.append([centre[0] + d[0] * radii[0], centre[1] + d[1] * radii[1], centre[2] + d[2] * radii[2]])
            s.n.append(norm([d[0] / radii[0], d[1] / radii[1], d[2] / radii[2]]))
    for r in range(rings):
        for k in range(segments):
            a = r * (segments + 1) + k
            b = a + segments + 1
            s.i += [a, a + 1, b, a + 1, b + 1, b]
    return s


def rounded_box(size, radius, centre=(0, 0, 0), steps=6):
    """A box with rounded edges: a subdivided cube whose points are pushed onto
    a sphere of `radius` around the nearest point of the inner box."""
    s = Shape()
    half = [size[0] / 2, size[1] / 2, size[2] / 2]
    radius = min(radius, min(half) * 0.95)
    inner = [h - radius for h in half]
    faces = [(0, 1, 2, 1), (0, 1, 2, -1), (1, 2, 0, 1), (1, 2, 0, -1), (2, 0, 1, 1), (2, 0, 1, -1)]
    n = steps * 2
    for axis, ua, va, sign in faces:
        base = len(s.p)
        for a in range(n + 1):
            for b in range(n + 1):
                q = [0.0, 0.0, 0.0]
                q[axis] = sign * half[axis]
                q[ua] = (-1 + 2 * a / n) * half[ua]
                q[va] = (-1 + 2 * b / n) * half[va]
                c = [clamp(q[k], -inner[k], inner[k]) for k in range(3)]
                d = norm([q[k] - c[k] for k in range(3)])
                s.p.append([centre[k] + c[k] + d[k] * radius for k in range(3)])
                s.n.append(d)
        for a in range(n):
            for b in range(n):
                i0 = base + a * (n + 1) + b
                i1, i2, i3 = i0 + 1, i0 + n + 1, i0 + n + 2
                # Counter-clockwise seen from outside, whichever face this is.
                tri = [i0, i2, i1, i1, i2, i3]
                pa, pb, pc = s.p[tri[0]], s.p[tri[1]], s.p[tri[2]]
                cross = [(pb[1] - pa[1]) * (pc[2] - pa[2]) - (pb[2] - pa[2]) * (pc[1] - pa[1]),
                         (pb[2] - pa[2]) * (pc[0] - pa[0]) - (pb[0] - pa[0]) * (pc[2] - pa[2]),
                         (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pb[1] - pa[1]) * (pc[0] - pa[0])]
                if cross[axis] * sign < 0:
                    tri = [i0, i1, i2, i1, i3, i2]
                s.i += tri
    return s


def capsule(radius, bottom, top, x=0.0, z=0.0, rings=12, segments=14):
    """Upright, from y = bottom to y = top (the round ends included)."""
    s = Shape()
    half = rings // 2
    rows = []
    for r in range(rings + 2):
        if r <= half:  # the top half sphere
            v = math.pi / 2 * r / half
            y = top - radius + math.cos(v) * radius
            rr = math.sin(v)
            ny = math.cos(v)
        else:
            v = math.pi / 2 + math.pi / 2 * (r - half - 1) / half
            y = bottom + radius + math.cos(v) * radius
            rr = math.sin(v)
            ny = math.cos(v)
        rows.append((y, rr, ny))
    for y, rr, ny in rows:
        for k in range(segments + 1):
            u = 2 * math.pi * k / segments
            s.p.append([x + math.cos(u) * rr * radius, y, z + math.sin(u) * rr * radius])
            s.n.append(norm([math.cos(u) * rr, ny, math.sin(u) * rr]))
    for r in range(len(rows) - 1):
        for k in range(segments):
            a = r * (segments + 1) + k
            b = a + segments + 1
            s.i += [a, a + 1, b, a + 1, b + 1, b]
    return s


def cone(radius, bottom, top, segments=16):
    s = Shape()
    slope = radius / (top - bottom)
    for k in range(segments + 1):
        u = 2 * math.pi * k / segments
        d = [math.cos(u), slope, math.sin(u)]
        s.p.append([math.cos(u) * radius, bottom, math.sin(u) * radius])
        s.n.append(norm(d))
        s.p.append([0, top, 0])
        s.n.append(norm(d))
    for k in range(segments):
        a = 2 * k
        s.i += [a, a + 1, a + 2]
    # The underside.
    base = len(s.p)
    s.p.append([0, bottom, 0])
    s.n.append([0, -1, 0])
    for k in range(segments + 1):
        u = 2 * math.pi * k / segments
        s.p.append([math.cos(u) * radius, bottom, math.sin(u) * radius])
        s.n.append([0, -1, 0])
    for k in range(segments):
        s.i += [base, base + 1 + k, base + 2 + k]
    return s


def rock(seed, radius):
    """A sphere pushed in and out by a few fixed bumps: the same every run."""
    s = ellipsoid([radius, radius * 0.7, radius * 0.9], rings=8, segments=10)
    bumps = [norm([math.sin(seed * 7 + k * 2.1), math.cos(seed * 3 + k * 1.3), math.sin(k * 4.7 + seed)])
             for k in range(5)]
    for i, p in enumerate(s.p):
        d = norm(p)
        f = 1.0 + sum(0.12 * max(0.0, d[0] * b[0] + d[1] * b[1] + d[2] * b[2]) ** 3 for b in bumps)
        f -= 0.1 * max(0.0, -d[1])  # flatter underneath
        s.p[i] = scale(p, f)
    # Faceted: every triangle gets its own corners and its face's normal.
    flat = Shape()
    for t in range(0, len(s.i), 3):
        a, b, c = (s.p[s.i[t + k]] for k in range(3))
        n = norm([(b[1] - a[1]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[1] - a[1]),
                  (b[2] - a[2]) * (c[0] - a[0]) - (b[0] - a[0]) * (c[2] - a[2]),
                  (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])])
        base = len(flat.p)
        flat.p += [a, b, c]
        flat.n += [norm(n)] * 3
        flat.i += [base, base + 1, base + 2]
    return flat


# Digits of seven rounded bars, 0.5 tall, lying in the x-y plane and raised
# toward +z: they are set on a block's faces.
SEGMENTS = {  # a top, b upper right, c lower right, d bottom, e lower left, f upper left, g middle
    "0": "abcdef", "1": "bc", "2": "abged", "3": "abgcd", "4": "fgbc",
    "5": "afgcd", "6": "afgedc", "7": "abc", "8": "abcdefg", "9": "abcdfg",
}


def box(size, centre=(0, 0, 0)):
    """A plain box: six faces of two triangles each, flat normals."""
    s = Shape()
    half = [size[0] / 2, size[1] / 2, size[2] / 2]
    for axis in range(3):
        for sign in (1, -1):
            u, v = (axis + 1) % 3, (axis + 2) % 3
            base = len(s.p)
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                q = [0.0, 0.0, 0.0]
                q[axis] = sign * half[axis]
                q[u] = a * half[u]
                q[v] = b * half[v]
                s.p.append([centre[k] + q[k] for k in range(3)])
                n = [0.0, 0.0, 0.0]
                n[axis] = float(sign)
                s.n.append(n)
            s.i += [base, base + 1, base + 2, base, base + 2, base + 3] if sign > 0 else \
                [base, base + 2, base + 1, base, base + 3, base + 2]
    return s


def digit(ch):
    w, h, t, depth = 0.30, 0.50, 0.075, 0.05
    bars = {
        "a": ((0, h / 2 - t / 2), (w - t, t)), "d": ((0, -h / 2 + t / 2), (w - t, t)), "g": ((0, 0), (w - t, t)),
        "b": ((w / 2 - t / 2, h / 4), (t, h / 2)), "c": ((w / 2 - t / 2, -h / 4), (t, h / 2)),
        "f": ((-w / 2 + t / 2, h / 4), (t, h / 2)), "e": ((-w / 2 + t / 2, -h / 4), (t, h / 2)),
    }
    s = Shape()
    for bar in SEGMENTS[ch]:
        (x, y), (sx, sy) = bars[bar]
        s.extend(box([sx, sy, depth], centre=(x, y, 0)))
    return s


# ---- writing glb ------------------------------------------------------------


class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.j = {"asset": {"version": "2.0", "generator": "make_models.py"}, "scene": 0, "scenes": [{"nodes": []}],
                  "nodes": [], "meshes": [], "materials": [], "accessors": [], "bufferViews": []}
        self.material_index = {}

    def view(self, data):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.j["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.j["bufferViews"]) - 1

    def accessor(self, values, kind, width, bounds=False):
        flat = [float(v) for row in values for v in (row if width > 1 else [row])]
        acc = {"bufferView": self.view(struct.pack("<%df" % len(flat), *flat)), "componentType": 5126,
               "count": len(values), "type": kind}
        if bounds:
            acc["min"] = [min(v[k] for v in values) for k in range(width)]
            acc["max"] = [max(v[k] for v in values) for k in range(width)]
        self.j["accessors"].append(acc)
        return len(self.j["accessors"]) - 1

    def material(self, name, colour_name, roughness=0.8, alpha=None):
        if name in self.material_index:
            return self.material_index[name]
        colour = list(C[colour_name])
        if alpha is not None:
            colour[3] = alpha
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": colour, "metallicFactor": 0.0,
                                                    "roughnessFactor": roughness}}
        if alpha is not None:
            m["alphaMode"] = "BLEND"
        self.j["materials"].append(m)
        self.material_index[name] = len(self.j["materials"]) - 1
        return self.material_index[name]

    def mesh(self, name, parts):
        """parts: [(Shape, material index)]."""
        prims = []
        for shape, material in parts:
            idx = struct.pack("<%dH" % len(shape.i), *shape.i) if len(shape.p) < 65536 else \
                struct.pack("<%dI" % len(shape.i), *shape.i)
            ia = {"bufferView": self.view(idx), "componentType": 5123 if len(shape.p) < 65536 else 5125,
                  "count": len(shape.i), "type": "SCALAR"}
            self.j["accessors"].append(ia)
            indices = len(self.j["accessors"]) - 1
            prims.append({"attributes": {"POSITION": self.accessor(shape.p, "VEC3", 3, bounds=True),
                                         "NORMAL": self.accessor(shape.n, "VEC3", 3)},
                          "indices": indices, "material": material})
        self.j["meshes"].append({"name": name, "primitives": prims})
        return len(self.j["meshes"]) - 1

    def node(self, name, mesh=None, translation=None, rotation=None, children=None, root=False):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation:
            n["translation"] = translation
        if rotation:
            n["rotation"] = rotation
        if children:
            n["children"] = children
        self.j["nodes"].append(n)
        index = len(self.j["nodes"]) - 1
        if root:
            self.j["scenes"][0]["nodes"].append(index)
        return index

    def animation(self, name, tracks):
        """tracks: [(node, path, times, values)] with linear keys."""
        samplers, channels = [], []
        for node, path, times, values in tracks:
            width = 4 if path == "rotation" else 3
            samplers.append({"input": self.accessor(times, "SCALAR", 1, bounds=False),
                             "output": self.accessor(values, "VEC4" if width == 4 else "VEC3", width),
                             "interpolation": "LINEAR"})
            self.j["accessors"][samplers[-1]["input"]]["min"] = [min(times)]
            self.j["accessors"][samplers[-1]["input"]]["max"] = [max(times)]
            channels.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.j.setdefault("animations", []).append({"name": name, "samplers": samplers, "channels": channels})

    def write(self, file):
        if not self.j["materials"]:
            del self.j["materials"]
        while len(self.bin) % 4:
            self.bin.append(0)
        self.j["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.j, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        with open(os.path.join(HERE, file), "wb") as f:
            f.write(struct.pack("<4sII", b"glTF", 2, total))
            f.write(struct.pack("<I4s", len(text), b"JSON") + text)
            f.write(struct.pack("<I4s", len(self.bin), b"BIN\0") + bytes(self.bin))


# ---- the character ----------------------------------------------------------

HIPS = 0.62  # the legs' pivot above the feet


def character():
    g = Glb()
    skin, shirt = g.material("Pelle", "Skin", 0.7), g.material("Maglia", "Shirt")
    trousers, shoes = g.material("Pantaloni", "Trousers"), g.material("Scarpe", "Shoes")
    hair, eyes = g.material("Capelli", "Hair"), g.material("Occhi", "Eyes", 0.3)
    cheeks = g.material("Guance", "Cheek")

    def leg(side):
        x = 0.13 * side
        shape = capsule(0.12, -HIPS + 0.08, 0.02, x=0)
        shoe = ellipsoid([0.12, 0.08, 0.17], centre=(0, -HIPS + 0.07, -0.04), rings=8, segments=12)
        m = g.mesh("Gamba", [(shape, trousers), (shoe, shoes)])
        return g.node("GambaS" if side < 0 else "GambaD", mesh=m, translation=[x, 0, 0])

    def arm(side):
        sleeve = capsule(0.095, -0.26, 0.05)
        hand = ellipsoid([0.085, 0.085, 0.085], centre=(0, -0.33, 0), rings=8, segments=10)
        m = g.mesh("Braccio", [(sleeve, shirt), (hand, skin)])
        return g.node("BraccioS" if side < 0 else "BraccioD", mesh=m, translation=[0.27 * side, 0.44, 0],
                      rotation=quat_euler(z=-8 * side))

    # The head: a big round face looking down -z (the character's forward).
    head_parts = [(ellipsoid([0.30, 0.28, 0.28], centre=(0, 0.27, 0)), skin),
                  (ellipsoid([0.315, 0.22, 0.30], centre=(0, 0.37, 0.035)), hair),
                  (ellipsoid([0.05, 0.065, 0.03], centre=(-0.105, 0.29, -0.255), rings=6, segments=8), eyes),
                  (ellipsoid([0.05, 0.065, 0.03], centre=(0.105, 0.29, -0.255), rings=6, segments=8), eyes),
                  (ellipsoid([0.055, 0.03, 0.02], centre=(-0.17, 0.2, -0.235), rings=6, segments=8), cheeks),
                  (ellipsoid([0.055, 0.03, 0.02], centre=(0.17, 0.2, -0.235), rings=6, segments=8), cheeks),
                  (ellipsoid([0.035, 0.03, 0.03], centre=(0, 0.235, -0.28), rings=6, segments=8), skin)]
    smile = Shape()
    for k in range(5):  # a smile of five dots along an arc
        a = math.radians(-50 + 25 * k)
        smile.extend(ellipsoid([0.018, 0.016, 0.012], centre=(math.sin(a) * 0.075, 0.175 - math.cos(a) * 0.03 + 0.03,
                                                             -0.262), rings=4, segments=6))
    head_parts.append((smile, eyes))
    head = g.node("Testa", mesh=g.mesh("Testa", head_parts), translation=[0, 0.58, 0])
    body_mesh = g.mesh("Busto", [(ellipsoid([0.25, 0.32, 0.2], centre=(0, 0.3, 0)), shirt),
                                 (ellipsoid([0.2, 0.1, 0.17], centre=(0, 0.04, 0)), trousers)])
    left_arm, right_arm = arm(-1), arm(1)
    body = g.node("Busto", mesh=body_mesh, translation=[0, 0, 0], children=[head, left_arm, right_arm])
    left_leg, right_leg = leg(-1), leg(1)
    hips = g.node("Bacino", translation=[0, HIPS, 0], children=[body, left_leg, right_leg])
    root = g.node("Personaggio", children=[hips], root=True)
    del root

    def keys(length, count, fn):
        times = [length * k / count for k in range(count + 1)]
        return times, [fn(t / length) for t in times]

    def swing(node, length, amplitude, phase=0.0, axis="x", base=0.0, count=12):
        def at(u):
            a = base + amplitude * math.sin(2 * math.pi * (u + phase))
            return quat_euler(**{axis: a})
        t, v = keys(length, count, at)
        return (node, "rotation", t, v)

    def bob(node, length, height, base, count=12, double=True):
        f = 2 if double else 1
        t, v = keys(length, count, lambda u: [0, base + height * abs(math.sin(math.pi * f * u)), 0])
        return (node, "translation", t, v)

    def hold(node, path, value, length):
        return (node, path, [0, length], [value, value])

    rest_arm = lambda side: quat_euler(z=-8 * side)
    # idle: breathing, arms resting, a slow look around.
    g.animation("idle", [
        (body, "scale", *keys(2.4, 8, lambda u: [1 + 0.015 * math.sin(2 * math.pi * u), 1 + 0.03 * math.sin(
            2 * math.pi * u), 1 + 0.015 * math.sin(2 * math.pi * u)])),
        swing(head, 2.4, 6, axis="y", count=8),
        (left_arm, "rotation", *keys(2.4, 8, lambda u: quat_euler(x=3 * math.sin(2 * math.pi * u), z=8))),
        (right_arm, "rotation", *keys(2.4, 8, lambda u: quat_euler(x=-3 * math.sin(2 * math.pi * u), z=-8))),
        hold(left_leg, "rotation", quat_euler(), 2.4), hold(right_leg, "rotation", quat_euler(), 2.4),
        hold(hips, "translation", [0, HIPS, 0], 2.4), hold(body, "rotation", quat_euler(), 2.4),
    ])
    # walk and run: legs and arms swing against each other; the body bobs twice a stride.
    for name, length, legs, arms, lean, lift in (("walk", 0.9, 32, 26, 4, 0.04), ("run", 0.55, 55, 60, 12, 0.08)):
        g.animation(name, [
            swing(left_leg, length, legs), swing(right_leg, length, legs, phase=0.5),
            (left_arm, "rotation", *keys(length, 12, lambda u, a=arms: quat_euler(
                x=-a * math.sin(2 * math.pi * u), z=8))),
            (right_arm, "rotation", *keys(length, 12, lambda u, a=arms: quat_euler(
                x=a * math.sin(2 * math.pi * u), z=-8))),
            bob(hips, length, lift, HIPS),
            hold(body, "rotation", quat_euler(x=-lean), length), hold(body, "scale", [1, 1, 1], length),
            swing(head, length, 3, phase=0.25, axis="z"),
        ])
    # jump: tucked legs, arms up; land: a squash that springs back; both once.
    g.animation("jump", [
        (left_leg, "rotation", [0, 0.15, 0.5], [quat_euler(), quat_euler(x=-40), quat_euler(x=-30)]),
        (right_leg, "rotation", [0, 0.15, 0.5], [quat_euler(), quat_euler(x=-20), quat_euler(x=-15)]),
        (left_arm, "rotation", [0, 0.15, 0.5], [rest_arm(-1), quat_euler(z=150), quat_euler(z=140)]),
        (right_arm, "rotation", [0, 0.15, 0.5], [rest_arm(1), quat_euler(z=-150), quat_euler(z=-140)]),
        hold(hips, "translation", [0, HIPS, 0], 0.5), hold(body, "scale", [1, 1, 1], 0.5),
        hold(body, "rotation", quat_euler(), 0.5),
    ])
    g.animation("land", [
        (hips, "translation", [0, 0.08, 0.35], [[0, HIPS - 0.12, 0], [0, HIPS - 0.06, 0], [0, HIPS, 0]]),
        (body, "scale", [0, 0.08, 0.35], [[1.08, 0.9, 1.08], [1.04, 0.96, 1.04], [1, 1, 1]]),
        (left_leg, "rotation", [0, 0.35], [quat_euler(x=-15), quat_euler()]),
        (right_leg, "rotation", [0, 0.35], [quat_euler(x=-15), quat_euler()]),
        (left_arm, "rotation", [0, 0.35], [quat_euler(z=30), rest_arm(-1)]),
        (right_arm, "rotation", [0, 0.35], [quat_euler(z=-30), rest_arm(1)]),
        hold(body, "rotation", quat_euler(), 0.35),
    ])
    # cheer: both arms up waving, two little hops.
    g.animation("cheer", [
        (left_arm, "rotation", *keys(1.2, 12, lambda u: quat_euler(z=150 + 20 * math.sin(4 * math.pi * u)))),
        (right_arm, "rotation", *keys(1.2, 12, lambda u: quat_euler(z=-150 - 20 * math.sin(4 * math.pi * u)))),
        bob(hips, 1.2, 0.16, HIPS),
        swing(head, 1.2, 8, axis="z", count=12),
        hold(left_leg, "rotation", quat_euler(), 1.2), hold(right_leg, "rotation", quat_euler(), 1.2),
        hold(body, "scale", [1, 1, 1], 1.2), hold(body, "rotation", quat_euler(), 1.2),
    ])
    g.write("personaggio.glb")


# ---- the block and its digits -----------------------------------------------


def block():
    g = Glb()
    gold = g.material("Oro", "Gold", 0.35)
    ink = g.material("Numero", "Number", 0.6)
    g.node("Cubo", mesh=g.mesh("Cubo", [(rounded_box([1.4, 1.4, 1.4], 0.2, steps=3), gold)]), root=True)
    for d in "0123456789":
        g.node("Cifra" + d, mesh=g.mesh("Cifra" + d, [(digit(d), ink)]), root=True)
    g.write("blocco.glb")


# ---- scenery ----------------------------------------------------------------


def trees():
    g = Glb()
    bark, leaves = g.material("Corteccia", "Bark"), g.material("Foglie", "Leaves")
    light, pine = g.material("FoglieChiare", "LeavesLight"), g.material("Pino", "Pine")
    trunk = capsule(0.18, 0, 2.0, rings=4, segments=8)
    crown = Shape()
    for centre, r in (((0, 2.5, 0), 1.1), ((0.55, 2.2, 0.2), 0.75), ((-0.5, 2.3, -0.25), 0.8), ((0.1, 3.1, -0.1), 0.75)):
        crown.extend(ellipsoid([r, r * 0.9, r], centre=centre, rings=6, segments=9))
    top = ellipsoid([0.55, 0.45, 0.55], centre=(-0.2, 3.35, 0.3), rings=6, segments=9)
    g.node("Albero", mesh=g.mesh("Albero", [(trunk, bark), (crown, leaves), (top, light)]), root=True)
    cones = Shape()
    for bottom, top_y, r in ((1.0, 3.0, 1.2), (2.0, 3.9, 0.95), (2.9, 4.6, 0.65)):
        cones.extend(cone(r, bottom, top_y, segments=10))
    g.node("Pino", mesh=g.mesh("Pino", [(capsule(0.16, 0, 1.4, rings=4, segments=8), bark), (cones, pine)]), root=True)
    g.write("albero.glb")


def rocks():
    g = Glb()
    stone = g.material("Pietra", "Rock", 0.95)
    g.node("Roccia", mesh=g.mesh("Roccia", [(rock(1, 0.7), stone)]), root=True)
    g.node("Sasso", mesh=g.mesh("Sasso", [(rock(4, 0.35), stone)]), root=True)
    g.write("roccia.glb")


def hedge():
    g = Glb()
    green, light = g.material("Siepe", "Hedge", 0.95), g.material("SiepeChiara", "LeavesLight", 0.95)
    body = rounded_box([2.0, 1.1, 0.9], 0.3, centre=(0, 0.55, 0), steps=2)
    tufts = Shape()
    for k in range(4):
        x = -0.75 + 0.5 * k
        tufts.extend(ellipsoid([0.32, 0.22, 0.36], centre=(x, 1.08 + 0.03 * (k % 2), 0.02 * (k % 3)), rings=4,
                               segments=8))
    g.node("Siepe", mesh=g.mesh("Siepe", [(body, green), (tufts, light)]), root=True)
    g.write("siepe.glb")


def fence():
    g = Glb()
    wood = g.material("Legno", "Wood", 0.9)
    s = Shape()
    for x in (-0.9, 0.9):
        s.extend(rounded_box([0.14, 1.1, 0.14], 0.04, centre=(x, 0.55, 0), steps=1))
    for y in (0.45, 0.85):
        s.extend(box([2.0, 0.12, 0.06], centre=(0, y, 0)))
    g.node("Staccionata", mesh=g.mesh("Staccionata", [(s, wood)]), root=True)
    g.write("staccionata.glb")


if __name__ == "__main__":
    character()
    block()
    trees()
    rocks()
    hedge()
    fence()
