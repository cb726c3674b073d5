#!/usr/bin/env python3
"""Draws the flags and makes the notes that the question files of levels 51
to 99 name (assets/Images/livello_NNN/ and assets/Sounds/livello_NNN/).

The files are committed; run this only to make them again:
    python3 scripts/make_media_levels_51_99.py
Only the standard library is needed. Every flag here is made of plain bands,
drawn at its official proportion with its official colours; the notes are
sine tones of equal temperament with A4 at 440 Hz.
"""

import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
FLAG_WIDTH = 300  # pixels; the height follows from the flag's proportion
RATE = 22050


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return bytes(int(h[i:i + 2], 16) for i in (0, 2, 4))


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def band_flag(path, height_units, width_units, colours, vertical):
    """Equal bands, from the top (horizontal) or from the hoist (vertical)."""
    width = FLAG_WIDTH
    height = round(FLAG_WIDTH * height_units / width_units)
    bands = [rgb(c) for c in colours]
    n = len(bands)
    if vertical:
        row = b"".join(bands[min(n - 1, x * n // width)] for x in range(width))
        rows = [row] * height
    else:
        rows = [bands[min(n - 1, y * n // height)] * width for y in range(height)]
    write_png(path, width, height, rows)


def weighted_flag(path, height_units, width_units, bands, vertical):
    """Bands of unequal width, given as (colour, weight) from the top or from the hoist."""
    width = FLAG_WIDTH
    height = round(FLAG_WIDTH * height_units / width_units)
    total = sum(w for _, w in bands)
    edges = []
    acc = 0
    for colour, w in bands:
        acc += w
        edges.append((acc / total, rgb(colour)))

    def colour_at(t):
        return next(c for edge, c in edges if t < edge or edge == 1.0)

    if vertical:
        row = b"".join(colour_at((x + 0.5) / width) for x in range(width))
        rows = [row] * height
    else:
        rows = [colour_at((y + 0.5) / height) * width for y in range(height)]
    write_png(path, width, height, rows)


def note(name):
    """Frequency of a note such as "A4" or "C#5" in equal temperament."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semitone + 12 * (octave - 4)) / 12)


def tones(freqs, seconds, volume=0.3):
    """One or more sine tones sounding together, with short fades at both ends."""
    n = int(RATE * seconds)
    fade = int(RATE * 0.02)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - 1 - i) / fade)
        s = sum(math.sin(2 * math.pi * f * i / RATE) for f in freqs) / len(freqs)
        out.append(volume * env * s)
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


def melody(names, seconds=0.6, gap=0.1):
    out = []
    for name in names:
        out += tones([note(name)], seconds) + silence(gap)
    return out


def clicks(pattern, beat=0.5):
    """A short woodblock-like click per beat, louder where the pattern says "X"."""
    out = []
    for mark in pattern:
        volume = 0.8 if mark == "X" else 0.3
        click = tones([1200.0], 0.05, volume)
        out += click + silence(beat - 0.05)
    return out


def morse(code, unit=0.12, repeats=2):
    """A letter in Morse code on a 700 Hz tone, said twice with a pause between."""
    out = []
    for _ in range(repeats):
        for mark in code:
            out += tones([700.0], unit * (3 if mark == "-" else 1)) + silence(unit)
        out += silence(0.8)
    return out


def images(name):
    return os.path.join(ROOT, "Images", name + ".png")


def sounds(name):
    return os.path.join(ROOT, "Sounds", name + ".wav")


def main():
    # Flags: proportion height:width, colours from the hoist or from the top.
    band_flag(images("livello_064/bandiera_armenia"), 1, 2, ["#D90012", "#0033A0", "#F2A800"], vertical=False)
    band_flag(images("livello_072/bandiera_mali"), 2, 3, ["#14B53A", "#FCD116", "#CE1126"], vertical=True)
    band_flag(images("livello_083/bandiera_costa_d_avorio"), 2, 3, ["#F77F00", "#FFFFFF", "#009E60"], vertical=True)
    band_flag(images("livello_091/bandiera_gabon"), 3, 4, ["#009E60", "#FCD116", "#3A75C4"], vertical=False)
    band_flag(images("livello_096/bandiera_yemen"), 2, 3, ["#CE1126", "#FFFFFF", "#000000"], vertical=False)
    band_flag(images("livello_051/bandiera_romania"), 2, 3, ["#002B7F", "#FCD116", "#CE1126"], vertical=True)
    band_flag(images("livello_053/bandiera_peru"), 2, 3, ["#D91023", "#FFFFFF", "#D91023"], vertical=True)
    band_flag(images("livello_055/bandiera_russia"), 2, 3, ["#FFFFFF", "#0039A6", "#D52B1E"], vertical=False)
    band_flag(images("livello_057/bandiera_lussemburgo"), 3, 5, ["#EF3340", "#FFFFFF", "#00A3E0"], vertical=False)
    band_flag(images("livello_078/bandiera_bolivia"), 2, 3, ["#D52B1E", "#F9E300", "#007934"], vertical=False)
    band_flag(images("livello_085/bandiera_sierra_leone"), 2, 3, ["#1EB53A", "#FFFFFF", "#0072C6"], vertical=False)
    band_flag(images("livello_093/bandiera_mauritius"), 2, 3, ["#EA2839", "#1A206D", "#FFD500", "#00A551"], vertical=False)
    weighted_flag(images("livello_059/bandiera_lettonia"), 1, 2, [("#9E3039", 2), ("#FFFFFF", 1), ("#9E3039", 2)], vertical=False)
    weighted_flag(
        images("livello_062/bandiera_gambia"),
        2,
        3,
        [("#CE1126", 6), ("#FFFFFF", 1), ("#0C1C8C", 4), ("#FFFFFF", 1), ("#3A7728", 6)],
        vertical=False,
    )
    weighted_flag(
        images("livello_075/bandiera_costa_rica"),
        3,
        5,
        [("#002B7F", 1), ("#FFFFFF", 1), ("#CE1126", 2), ("#FFFFFF", 1), ("#002B7F", 1)],
        vertical=False,
    )

    # Intervals and chords, one note after the other and then together.
    write_wav(sounds("livello_066/terza_do_mi"), melody(["C4", "E4"], 1.0, 0.3) + tones([note("C4"), note("E4")], 1.2))
    write_wav(sounds("livello_079/quinta_do_sol"), melody(["C4", "G4"], 1.0, 0.3) + tones([note("C4"), note("G4")], 1.2))
    write_wav(sounds("livello_088/accordo_la_minore"), tones([note("A3"), note("C4"), note("E4")], 2.0))
    write_wav(sounds("livello_074/quarta_do_fa"), melody(["C4", "F4"], 1.0, 0.3) + tones([note("C4"), note("F4")], 1.2))
    write_wav(sounds("livello_092/sesta_do_la"), melody(["C4", "A4"], 1.0, 0.3) + tones([note("C4"), note("A4")], 1.2))
    write_wav(sounds("livello_097/tritono_do_fa_diesis"), melody(["C4", "F#4"], 1.0, 0.3) + tones([note("C4"), note("F#4")], 1.2))

    write_wav(sounds("livello_061/terza_minore_do_mi_bemolle"), melody(["C4", "D#4"], 1.0, 0.3) + tones([note("C4"), note("D#4")], 1.2))
    write_wav(sounds("livello_063/seconda_do_re"), melody(["C4", "D4"], 1.0, 0.3) + tones([note("C4"), note("D4")], 1.2))
    write_wav(sounds("livello_083/sesta_minore_do_la_bemolle"), melody(["C4", "G#4"], 1.0, 0.3) + tones([note("C4"), note("G#4")], 1.2))
    write_wav(sounds("livello_087/settima_minore_do_si_bemolle"), melody(["C4", "A#4"], 1.0, 0.3) + tones([note("C4"), note("A#4")], 1.2))
    write_wav(sounds("livello_091/settima_maggiore_do_si"), melody(["C4", "B4"], 1.0, 0.3) + tones([note("C4"), note("B4")], 1.2))
    write_wav(sounds("livello_069/melodia_quattro_note"), melody(["C4", "D4", "E4", "C4", "D4", "E4", "G4"], 0.45, 0.05))

    # Beats with the accent on the first of every three, four or two clicks.
    write_wav(sounds("livello_052/ritmo_ternario"), clicks("XooXooXooXoo"))
    write_wav(sounds("livello_053/ritmo_quaternario"), clicks("XoooXoooXooo"))
    write_wav(sounds("livello_057/ritmo_binario"), clicks("XoXoXoXoXoXo"))

    # Single letters in Morse code.
    write_wav(sounds("livello_071/morse_a"), morse(".-"))
    write_wav(sounds("livello_077/morse_n"), morse("-."))
    write_wav(sounds("livello_095/morse_u"), morse("..-"))


if __name__ == "__main__":
    main()
