#!/usr/bin/env python3
"""Draws the pictures and makes the sounds that the question files of levels
1 to 49 name (assets/Images/livello_NNN/ and assets/Sounds/livello_NNN/).

The files are committed; run this only to make them again:
    python3 scripts/make_media_levels_01_49.py
It needs python3 alone for the pictures (a small PNG writer of our own, zlib
only) and the tones (the wave module); the spoken Italian also needs the
espeak-ng program (Debian package espeak-ng). scripts/deps leaves it out on
purpose: building and testing the game never runs this script.
Flags follow their official proportions and colours; every shape is drawn
from its geometry, so nothing here is copied from elsewhere.
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SUPERSAMPLE = 3  # drawn larger and averaged down, for smooth edges


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


WHITE = rgb("#FFFFFF")
BLACK = rgb("#000000")


class Canvas:
    """A picture of width x height units, drawn at SUPERSAMPLE pixels per unit."""

    def __init__(self, width, height, background=WHITE):
        self.w, self.h = width, height
        self.pw, self.ph = width * SUPERSAMPLE, height * SUPERSAMPLE
        self.rows = [[background] * self.pw for _ in range(self.ph)]

    def _span(self, y, x0, x1, colour):
        row = self.rows[y]
        a, b = max(0, int(math.ceil(x0 - 0.5))), min(self.pw, int(math.floor(x1 - 0.5)) + 1)
        for x in range(a, b):
            row[x] = colour

    def rect(self, x, y, w, h, colour):
        s = SUPERSAMPLE
        for py in range(max(0, round(y * s)), min(self.ph, round((y + h) * s))):
            self._span(py, x * s, (x + w) * s, colour)

    def polygon(self, points, colour):
        """Even-odd fill of a polygon given in units."""
        s = SUPERSAMPLE
        pts = [(px * s, py * s) for px, py in points]
        ys = [p[1] for p in pts]
        for py in range(max(0, int(min(ys))), min(self.ph, int(max(ys)) + 1)):
            cy = py + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                self._span(py, xs[i], xs[i + 1], colour)

    def circle(self, cx, cy, r, colour):
        s = SUPERSAMPLE
        cx, cy, r = cx * s, cy * s, r * s
        for py in range(max(0, int(cy - r)), min(self.ph, int(cy + r) + 1)):
            d = r * r - (py + 0.5 - cy) ** 2
            if d > 0:
                half = math.sqrt(d)
                self._span(py, cx - half, cx + half, colour)

    def ring(self, cx, cy, r_out, r_in, colour):
        s = SUPERSAMPLE
        cx, cy, ro, ri = cx * s, cy * s, r_out * s, r_in * s
        for py in range(max(0, int(cy - ro)), min(self.ph, int(cy + ro) + 1)):
            dy2 = (py + 0.5 - cy) ** 2
            if ro * ro - dy2 <= 0:
                continue
            outer = math.sqrt(ro * ro - dy2)
            if ri * ri - dy2 > 0:
                inner = math.sqrt(ri * ri - dy2)
                self._span(py, cx - outer, cx - inner, colour)
                self._span(py, cx + inner, cx + outer, colour)
            else:
                self._span(py, cx - outer, cx + outer, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        """A straight stroke as a rectangle polygon."""
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def save(self, path):
        s = SUPERSAMPLE
        n = s * s
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)  # no filter
            block = self.rows[y * s:(y + 1) * s]
            for x in range(self.w):
                r = g = b = 0
                for row in block:
                    for c in row[x * s:(x + 1) * s]:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                raw += bytes((r // n, g // n, b // n))
        write_png(path, self.w, self.h, bytes(raw))


def write_png(path, width, height, raw_rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw_rgb_rows, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- flags
# Every flag is drawn on a grid of its official proportion (height:width),
# scaled so that it is about 300 pixels wide.

def flag_canvas(h_units, w_units, width=300):
    scale = width / w_units
    return Canvas(width, round(h_units * scale)), scale


def vertical_tricolour(colours, h_units=2, w_units=3):
    c, k = flag_canvas(h_units, w_units)
    third = w_units / len(colours)
    for i, col in enumerate(colours):
        c.rect(i * third * k, 0, third * k + 1, c.h, rgb(col))
    return c


def horizontal_stripes(colours, h_units, w_units, weights=None):
    c, k = flag_canvas(h_units, w_units)
    weights = weights or [1] * len(colours)
    total = sum(weights)
    y = 0.0
    for col, wgt in zip(colours, weights):
        band = h_units * wgt / total * k
        c.rect(0, y, c.w, band + 1, rgb(col))
        y += band
    return c


def nordic_cross(h_units, w_units, field, cross, hoist, arm, inner=None, inner_arm=0):
    """A cross whose vertical arm starts `hoist` units from the hoist edge."""
    c, k = flag_canvas(h_units, w_units)
    c.rect(0, 0, c.w, c.h, rgb(field))
    mid = (h_units - arm) / 2
    c.rect(hoist * k, 0, arm * k, c.h, rgb(cross))
    c.rect(0, mid * k, c.w, arm * k, rgb(cross))
    if inner:
        off = (arm - inner_arm) / 2
        c.rect((hoist + off) * k, 0, inner_arm * k, c.h, rgb(inner))
        c.rect(0, (mid + off) * k, c.w, inner_arm * k, rgb(inner))
    return c


def flag_japan():
    c, k = flag_canvas(2, 3)
    c.circle(1.5 * k, 1 * k, 0.6 * k, rgb("#BC002D"))  # disc three fifths of the height
    return c


def flag_switzerland():
    c, k = flag_canvas(32, 32, width=240)
    c.rect(0, 0, c.w, c.h, rgb("#DA291C"))
    c.rect(13 * k, 6 * k, 6 * k, 20 * k, WHITE)  # arms 6 wide, each 7 beyond the centre square
    c.rect(6 * k, 13 * k, 20 * k, 6 * k, WHITE)
    return c


def flag_greece():
    c = horizontal_stripes(["#0D5EAF", "#FFFFFF"] * 4 + ["#0D5EAF"], 18, 27)
    k = c.w / 27
    c.rect(0, 0, 10 * k, 10 * k, rgb("#0D5EAF"))  # canton five stripes high
    c.rect(4 * k, 0, 2 * k, 10 * k, WHITE)
    c.rect(0, 4 * k, 10 * k, 2 * k, WHITE)
    return c


def flag_czechia():
    c = horizontal_stripes(["#FFFFFF", "#D7141A"], 2, 3)
    k = c.w / 3
    c.polygon([(0, 0), (1.5 * k, 1 * k), (0, 2 * k)], rgb("#11457E"))  # wedge to half the length
    return c


def flag_bangladesh():
    c, k = flag_canvas(3, 5)
    c.rect(0, 0, c.w, c.h, rgb("#006A4E"))
    c.circle(2.25 * k, 1.5 * k, 1 * k, rgb("#F42A41"))  # radius a fifth of the length, set towards the hoist
    return c


def flag_colombia():
    return horizontal_stripes(["#FCD116", "#003893", "#CE1126"], 2, 3, weights=[2, 1, 1])


def flag_thailand():
    return horizontal_stripes(["#A51931", "#F4F5F8", "#2D2A4A", "#F4F5F8", "#A51931"], 6, 9, weights=[1, 1, 2, 1, 1])


FLAGS = {
    "italia": lambda: vertical_tricolour(["#008C45", "#F4F5F0", "#CD212A"]),
    "francia": lambda: vertical_tricolour(["#002395", "#FFFFFF", "#ED2939"]),
    "irlanda": lambda: vertical_tricolour(["#169B62", "#FFFFFF", "#FF883E"], 1, 2),
    "belgio": lambda: vertical_tricolour(["#000000", "#FDDA24", "#EF3340"], 13, 15),
    "nigeria": lambda: vertical_tricolour(["#008751", "#FFFFFF", "#008751"], 1, 2),
    "germania": lambda: horizontal_stripes(["#000000", "#DD0000", "#FFCE00"], 3, 5),
    "austria": lambda: horizontal_stripes(["#C8102E", "#FFFFFF", "#C8102E"], 2, 3),
    "paesi_bassi": lambda: horizontal_stripes(["#AE1C28", "#FFFFFF", "#21468B"], 2, 3),
    "ungheria": lambda: horizontal_stripes(["#CE2939", "#FFFFFF", "#477050"], 1, 2),
    "bulgaria": lambda: horizontal_stripes(["#FFFFFF", "#00966E", "#D62612"], 3, 5),
    "lituania": lambda: horizontal_stripes(["#FDB913", "#006A44", "#C1272D"], 3, 5),
    "estonia": lambda: horizontal_stripes(["#0072CE", "#000000", "#FFFFFF"], 7, 11),
    "polonia": lambda: horizontal_stripes(["#FFFFFF", "#DC143C"], 5, 8),
    "ucraina": lambda: horizontal_stripes(["#0057B7", "#FFD700"], 2, 3),
    "svezia": lambda: nordic_cross(10, 16, "#006AA7", "#FECC02", 5, 2),
    "danimarca": lambda: nordic_cross(28, 37, "#C8102E", "#FFFFFF", 12, 4),
    "finlandia": lambda: nordic_cross(11, 18, "#FFFFFF", "#002F6C", 5, 3),
    "norvegia": lambda: nordic_cross(16, 22, "#BA0C2F", "#FFFFFF", 6, 4, "#00205B", 2),
    "islanda": lambda: nordic_cross(18, 25, "#02529C", "#FFFFFF", 7, 4, "#DC1E35", 2),
    "giappone": flag_japan,
    "svizzera": flag_switzerland,
    "grecia": flag_greece,
    "repubblica_ceca": flag_czechia,
    "bangladesh": flag_bangladesh,
    "colombia": flag_colombia,
    "thailandia": flag_thailand,
}


# ---------------------------------------------------------------- shapes and puzzles

def regular_polygon(sides, colour, flat_top=False, size=240):
    c = Canvas(size, size)
    r = size * 0.42
    turn = math.pi / sides if flat_top else 0.0
    pts = [(size / 2 + r * math.sin(2 * math.pi * i / sides + turn),
            size / 2 - r * math.cos(2 * math.pi * i / sides + turn)) for i in range(sides)]
    c.polygon(pts, rgb(colour))
    return c


def star(points, colour, size=240):
    c = Canvas(size, size)
    outer, inner = size * 0.44, size * 0.18
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / points
        pts.append((size / 2 + r * math.sin(a), size / 2 - r * math.cos(a)))
    c.polygon(pts, rgb(colour))
    return c


def dice(*faces):
    """Dice side by side, each showing its face with the usual pip layout."""
    pip_sets = {
        1: [(1, 1)], 2: [(0, 0), (2, 2)], 3: [(0, 0), (1, 1), (2, 2)],
        4: [(0, 0), (2, 0), (0, 2), (2, 2)], 5: [(0, 0), (2, 0), (1, 1), (0, 2), (2, 2)],
        6: [(0, 0), (2, 0), (0, 1), (2, 1), (0, 2), (2, 2)],
    }
    side, gap = 120, 30
    c = Canvas(len(faces) * side + (len(faces) + 1) * gap, side + 2 * gap, rgb("#2E7D32"))
    for i, face in enumerate(faces):
        x0 = gap + i * (side + gap)
        c.rect(x0, gap, side, side, rgb("#FAFAFA"))
        for gx, gy in pip_sets[face]:
            c.circle(x0 + side * (0.22 + 0.28 * gx), gap + side * (0.22 + 0.28 * gy), side * 0.09, BLACK)
    return c


def clock(hours, minutes, size=260):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m, size * 0.47, rgb("#263238"))
    c.circle(m, m, size * 0.44, rgb("#FFFDE7"))
    for i in range(12):
        a = 2 * math.pi * i / 12
        inner = size * (0.34 if i % 3 == 0 else 0.38)
        c.line(m + inner * math.sin(a), m - inner * math.cos(a), m + size * 0.42 * math.sin(a),
               m - size * 0.42 * math.cos(a), size * (0.025 if i % 3 == 0 else 0.012), rgb("#263238"))
    minute_angle = 2 * math.pi * minutes / 60
    hour_angle = 2 * math.pi * ((hours % 12) + minutes / 60) / 12
    c.line(m, m, m + size * 0.24 * math.sin(hour_angle), m - size * 0.24 * math.cos(hour_angle), size * 0.04,
           rgb("#263238"))
    c.line(m, m, m + size * 0.36 * math.sin(minute_angle), m - size * 0.36 * math.cos(minute_angle), size * 0.022,
           rgb("#263238"))
    c.circle(m, m, size * 0.03, rgb("#C62828"))
    return c


def dot_grid(columns, rows, colour="#1565C0"):
    cell = 40
    c = Canvas(columns * cell + cell, rows * cell + cell)
    for j in range(rows):
        for i in range(columns):
            c.circle(cell + i * cell, cell + j * cell, cell * 0.3, rgb(colour))
    return c


def olympic_rings():
    c = Canvas(330, 160)
    r_out, r_in = 46, 39
    spots = [(60, 55, "#0081C8"), (165, 55, "#000000"), (270, 55, "#EE334E"), (112, 100, "#FCB131"),
             (218, 100, "#00A651")]
    for x, y, col in spots:
        c.ring(x, y, r_out, r_in, rgb(col))
    return c


def sign_no_entry(size=240):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m, size * 0.45, rgb("#C1121F"))
    c.rect(size * 0.2, m - size * 0.08, size * 0.6, size * 0.16, WHITE)
    return c


def sign_give_way(size=240):
    c = Canvas(size, size)
    top, bottom = size * 0.12, size * 0.9
    half = (bottom - top) / math.sqrt(3)
    c.polygon([(size / 2 - half, top), (size / 2 + half, top), (size / 2, bottom)], rgb("#C1121F"))
    t = size * 0.09  # the red border
    c.polygon([(size / 2 - half + t * math.sqrt(3), top + t), (size / 2 + half - t * math.sqrt(3), top + t),
               (size / 2, bottom - 2 * t)], WHITE)
    return c


def sign_no_parking(crossed, size=240):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m, size * 0.45, rgb("#C1121F"))
    c.circle(m, m, size * 0.36, rgb("#1D4E9E"))
    d = size * 0.36 * math.sqrt(0.5)
    c.line(m - d, m - d, m + d, m + d, size * 0.08, rgb("#C1121F"))
    if crossed:
        c.line(m + d, m - d, m - d, m + d, size * 0.08, rgb("#C1121F"))
    return c


def traffic_light(lit):
    c = Canvas(120, 300, rgb("#ECEFF1"))
    c.rect(20, 10, 80, 280, rgb("#212121"))
    colours = {"rosso": "#E53935", "giallo": "#FDD835", "verde": "#43A047"}
    for i, name in enumerate(["rosso", "giallo", "verde"]):
        c.circle(60, 60 + i * 90, 32, rgb(colours[name] if name == lit else "#424242"))
    return c


def checkerboard(n, size=240):
    c = Canvas(size, size)
    cell = size / n
    for j in range(n):
        for i in range(n):
            if (i + j) % 2:
                c.rect(i * cell, j * cell, cell, cell, rgb("#3E2723"))
            else:
                c.rect(i * cell, j * cell, cell, cell, rgb("#FFE0B2"))
    return c


def colour_swatches(*colours):
    c = Canvas(120 * len(colours) + 20, 140)
    for i, col in enumerate(colours):
        c.rect(20 + i * 120, 20, 100, 100, rgb(col))
    return c


def staircase(steps):
    """Cubes stacked in a staircase: 1 + 2 + ... + steps."""
    cell = 36
    c = Canvas(cell * steps + 40, cell * steps + 40)
    for col in range(steps):
        for row in range(col + 1):
            x, y = 20 + col * cell, 20 + (steps - 1 - row) * cell
            c.rect(x, y, cell, cell, rgb("#37474F"))
            c.rect(x + 3, y + 3, cell - 6, cell - 6, rgb("#FFB300"))
    return c


def triangle_in_triangle():
    """A triangle split by its three midlines: how many triangles?"""
    c = Canvas(280, 250)
    a, b, t = (20, 230), (260, 230), (140, 22)
    ink = rgb("#1A237E")
    w = 5
    for p, q in [(a, b), (b, t), (t, a)]:
        c.line(p[0], p[1], q[0], q[1], w, ink)
    mab, mbt, mta = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), ((b[0] + t[0]) / 2, (b[1] + t[1]) / 2), (
        (t[0] + a[0]) / 2, (t[1] + a[1]) / 2)
    for p, q in [(mab, mbt), (mbt, mta), (mta, mab)]:
        c.line(p[0], p[1], q[0], q[1], w, ink)
    return c


def shapes_row():
    """Three circles, a square and a triangle in a row."""
    c = Canvas(620, 140)
    blue, red, green = rgb("#1E88E5"), rgb("#E53935"), rgb("#43A047")
    c.circle(70, 70, 45, blue)
    c.rect(145, 25, 90, 90, red)
    c.polygon([(260, 115), (350, 115), (305, 25)], green)
    c.circle(420, 70, 45, blue)
    c.circle(550, 70, 45, blue)
    return c


PICTURES = {
    "livello_002": {"bandiera_italia": FLAGS["italia"], "bandiera_giappone": FLAGS["giappone"],
                    "quadrato": lambda: regular_polygon(4, "#E53935", flat_top=True)},
    "livello_004": {"dadi_3_5": lambda: dice(3, 5), "orologio_3_00": lambda: clock(3, 0),
                    "bandiera_francia": FLAGS["francia"]},
    "livello_006": {"semaforo_rosso": lambda: traffic_light("rosso"), "cerchi_olimpici": olympic_rings,
                    "bandiera_germania": FLAGS["germania"]},
    "livello_008": {"pentagono": lambda: regular_polygon(5, "#8E24AA"), "punti_4x3": lambda: dot_grid(4, 3),
                    "bandiera_svizzera": FLAGS["svizzera"]},
    "livello_012": {"bandiera_irlanda": FLAGS["irlanda"], "bandiera_austria": FLAGS["austria"],
                    "orologio_9_30": lambda: clock(9, 30)},
    "livello_014": {"esagono": lambda: regular_polygon(6, "#00897B"), "dadi_6_4_2": lambda: dice(6, 4, 2),
                    "senso_vietato": sign_no_entry},
    "livello_016": {"bandiera_svezia": FLAGS["svezia"], "bandiera_paesi_bassi": FLAGS["paesi_bassi"],
                    "figure_in_fila": shapes_row},
    "livello_018": {"dare_precedenza": sign_give_way, "bandiera_polonia": FLAGS["polonia"],
                    "scacchiera": lambda: checkerboard(8)},
    "livello_022": {"bandiera_grecia": FLAGS["grecia"], "bandiera_belgio": FLAGS["belgio"],
                    "ottagono": lambda: regular_polygon(8, "#C62828", flat_top=True)},
    "livello_024": {"bandiera_danimarca": FLAGS["danimarca"], "orologio_7_45": lambda: clock(7, 45),
                    "divieto_di_sosta": lambda: sign_no_parking(False)},
    "livello_027": {"bandiera_ucraina": FLAGS["ucraina"], "scala_di_cubi": lambda: staircase(4)},
    "livello_033": {"bandiera_repubblica_ceca": FLAGS["repubblica_ceca"], "bandiera_finlandia": FLAGS["finlandia"],
                    "divieto_di_fermata": lambda: sign_no_parking(True)},
    "livello_036": {"bandiera_ungheria": FLAGS["ungheria"], "triangoli_nascosti": triangle_in_triangle,
                    "stella_a_sei_punte": lambda: star(6, "#1565C0")},
    "livello_042": {"bandiera_norvegia": FLAGS["norvegia"], "bandiera_colombia": FLAGS["colombia"],
                    "bandiera_nigeria": FLAGS["nigeria"]},
    "livello_045": {"bandiera_islanda": FLAGS["islanda"], "bandiera_bangladesh": FLAGS["bangladesh"],
                    "bandiera_estonia": FLAGS["estonia"]},
    "livello_048": {"bandiera_thailandia": FLAGS["thailandia"], "bandiera_bulgaria": FLAGS["bulgaria"], "bandiera_lituania": FLAGS["lituania"]},
}


# ---------------------------------------------------------------- sounds

RATE = 22050


def note(freq, seconds, volume=0.5):
    """A sine tone with short fades, so it starts and stops without a click."""
    n = int(RATE * seconds)
    fade = min(n // 2, int(RATE * 0.015))
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - 1 - i) / fade) if fade else 1.0
        out.append(volume * env * math.sin(2 * math.pi * freq * i / RATE))
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def sequence(*parts):
    out = []
    for p in parts:
        out += p
    return out


def beeps(count, freq=880, length=0.18, gap=0.25):
    return sequence(*[note(freq, length) + silence(gap) for _ in range(count)])


def morse(text, unit=0.09, freq=700):
    code = {"S": "...", "O": "---"}
    out = []
    for letter in text:
        for mark in code[letter]:
            out += note(freq, unit if mark == "." else 3 * unit) + silence(unit)
        out += silence(2 * unit)
    return out


def equal_tempered(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


# C major from middle C (C4 is 9 semitones below A4).
C_MAJOR = [equal_tempered(s - 9) for s in (0, 2, 4, 5, 7, 9, 11, 12)]

TONES = {
    "livello_003": {"tre_colpi": lambda: beeps(3)},
    "livello_007": {"scala_ascendente": lambda: sequence(*[note(f, 0.3) for f in C_MAJOR]),
                    "grave_poi_acuto": lambda: sequence(note(220, 0.6), silence(0.4), note(880, 0.6))},
    "livello_013": {"cinque_colpi": lambda: beeps(5, freq=660)},
    "livello_025": {"morse_sos": lambda: morse("SOS")},
    "livello_038": {"la_440": lambda: note(440, 2.0),
                    "ottava": lambda: sequence(note(440, 0.8), silence(0.3), note(880, 0.8))},
}

# Spoken Italian, made by espeak-ng.
SPEECH = {
    "livello_009": {"parola_ippopotamo": "ippopotamo"},
    "livello_013": {"proverbio_chi_va_piano": "Chi va piano, va sano e..."},
    "livello_019": {"operazione_sette_per_otto": "sette per otto"},
    "livello_031": {"giorni_mancanti": "lunedì, martedì, giovedì, venerdì"},
    "livello_041": {"scioglilingua_trentatre": "Trentatré trentini entrarono a Trento, tutti e trentatré trotterellando."},
}


def speak(path, text):
    tool = shutil.which("espeak-ng")
    if not tool:
        sys.exit("espeak-ng is missing: install the Debian package espeak-ng")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "voce.wav")
        subprocess.run([tool, "-v", "it", "-s", "140", "-w", out, text], check=True)
        shutil.move(out, path)


def main():
    for level, pictures in PICTURES.items():
        for name, draw in pictures.items():
            draw().save(os.path.join(ROOT, "Images", level, name + ".png"))
    for level, tones in TONES.items():
        for name, make in tones.items():
            write_wav(os.path.join(ROOT, "Sounds", level, name + ".wav"), make())
    for level, words in SPEECH.items():
        for name, text in words.items():
            speak(os.path.join(ROOT, "Sounds", level, name + ".wav"), text)


if __name__ == "__main__":
    main()
