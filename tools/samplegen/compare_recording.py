#!/usr/bin/env python3
"""Side-by-side measurements of Quillora's notes and the reference recordings.

Quillora's notes are rendered by quillora-render (program 0, Random 0); the
reference is Debian's fluid-soundfont-gm played by fluidsynth (reverb and
chorus off). Both sides play the same MIDI file: an unmeasured quiet note
first (fluidsynth starts the first note of a render more slowly than later
ones), then the measured note at 2 s. Both are measured by note_measures.py.
Run by hand, not in CI: it needs fluidsynth, fluid-soundfont-gm and
python3-numpy (python3-matplotlib for the pictures).

  compare_recording.py --render BUILD/tools/quillora-render/quillora-render \\
      [--before-module OLD/Quillora.so] [--only summary] [--report out.md] \\
      [--png held.png] [--png-sustain sustain.png] [--png-attack attack.png]

--before-module adds a column measured through an older build of the module
(for instance one built from the previous table), so that one run shows
before, after and the recording.
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys

import numpy as np

import note_measures as nm
from midi_file import write_midi

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
ROOTS = [36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96]
LAYERS = [("soft", 40), ("medium", 64), ("hard", 100)]
NOTE_SECONDS = 5.0
# The measured note starts here; the unmeasured one before it is long gone.
NOTE_START = 2.0
CUT = 1.9
# Program 0's Decay; the engine's envelope falls exp(d * 0.03 - 1 - 2 Decay)
# nepers a second, d the key limited to 44..108.
DECAY = 0.5


def envelope_db_per_s(key):
    d = min(max(key, 44), 108)
    return 20.0 / math.log(10.0) * math.exp(d * 0.03 - 1.0 - 2.0 * DECAY)


# --------------------------------------------------------------------------
# Rendering
# --------------------------------------------------------------------------
def write_note_midi(path, key, velocity, program, seconds):
    """The measured note at NOTE_START, opened by an unmeasured quiet one."""
    write_midi(path, [(0.0, 0.3, 100, 1), (NOTE_START, seconds, key, velocity)], program)


def render_reference(midi, wav, rate):
    """The recording's side: fluidsynth, reverb and chorus off, float WAV."""
    subprocess.run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "1.0", "-O", "float", "-F", wav,
                    "-r", str(rate), SF2, midi], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def render_quillora(tool, module, midi, wav, rate, tail):
    """Quillora's side: quillora-render, Random 0, float WAV."""
    cmd = [tool, "-q", "--format", "float", "--rate", str(rate), "--tail", str(tail), "--param", "Random=0"]
    if module:
        cmd += ["--module", module]
    subprocess.run(cmd + ["-o", wav, midi], check=True, stdout=subprocess.DEVNULL)


def read_wav_mono(path):
    with open(path, "rb") as f:
        data = f.read()
    pos = 12
    fmt = None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            tag, ch, rate, _, _, bits = fmt
            if bits == 32 and tag in (3, 0xFFFE):
                x = np.frombuffer(body, dtype="<f4").astype(np.float64)
            elif bits == 16:
                x = np.frombuffer(body, dtype="<i2").astype(np.float64) / 32768.0
            elif bits == 24:
                b = np.frombuffer(body, dtype=np.uint8).reshape(-1, 3).astype(np.int32)
                v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
                x = np.where(v >= 1 << 23, v - (1 << 24), v).astype(np.float64) / (1 << 23)
            else:
                raise ValueError("unsupported WAV %s" % path)
            return x.reshape(-1, ch).mean(axis=1), rate
        pos += 8 + size + (size & 1)
    raise ValueError("no data in %s" % path)


class Renderer:
    """Notes of one side: Quillora through a module, or the recording."""

    def __init__(self, cache, render_tool=None, module=None, program=4, tag="after"):
        self.tool = render_tool
        self.module = module
        self.program = program
        self.tag = tag
        self.cache = cache
        self.memo = {}
        os.makedirs(cache, exist_ok=True)

    def _midi(self, key, vel, seconds, program):
        p = os.path.join(self.cache, "n%d_v%d_p%d_%g.mid" % (key, vel, program, seconds))
        if not os.path.exists(p):
            write_note_midi(p, key, vel, program, seconds)
        return p

    def note(self, key, vel, rate=48000, seconds=NOTE_SECONDS):
        """The measured note from 0.1 s before its start, mono."""
        memo = (key, vel, rate, seconds)
        if memo in self.memo:
            return self.memo[memo]
        if self.tool is None:
            out = os.path.join(self.cache, "f%d_v%d_p%d_r%d_%g.wav" % (key, vel, self.program, rate, seconds))
            if not os.path.exists(out):
                render_reference(self._midi(key, vel, seconds, self.program), out, rate)
        else:
            out = os.path.join(self.cache, "q_%s_%d_v%d_r%d_%g.wav" % (self.tag, key, vel, rate, seconds))
            render_quillora(self.tool, self.module, self._midi(key, vel, seconds, 0), out, rate, 0.5)
        x, r = read_wav_mono(out)
        self.memo[memo] = (x[int(CUT * r):], r)
        return self.memo[memo]


# --------------------------------------------------------------------------
# Figures
# --------------------------------------------------------------------------
def fall(side, key, vel, own=False, synchronous=True):
    x, rate = side.note(key, vel)
    rate_db = envelope_db_per_s(key) if own and side.tool else 0.0
    return nm.fall_after_peak(x, rate, nm.et(key), envelope_db_per_s=rate_db, synchronous=synchronous)


def attack_levels(side, vel, keys, synchronous=True):
    out = []
    for k in keys:
        x, rate = side.note(k, vel, seconds=1.0)
        out.append(nm.attack_level(x, rate, nm.et(k), synchronous=synchronous)[0])
    return np.array(out)


def largest_step(levels, keys):
    steps = np.diff(levels)
    i = int(np.argmax(np.abs(steps)))
    return steps[i], keys[i], keys[i + 1]


def h2_window(side, key, vel, times):
    x, rate = side.note(key, vel)
    return nm.h2_minus_h1(x, rate, key, times=times)


LATE = [1.0 + 0.25 * i for i in range(13)]  # 1 to 4 s


def summary(sides, rec, lines):
    """Each figure of the third pass, for every side and the recording."""
    names = [s.tag for s in sides]
    lines.append("### The figures, %s and the recording\n" % " / ".join(names))
    lines.append("| measure | " + " | ".join(names) + " | recording | bound |")
    lines.append("|---|" + "---|" * (len(sides) + 2))

    def row(measure, cells, ref, bound):
        lines.append("| %s | %s | %s | %s |" % (measure, " | ".join(cells), ref, bound))

    keys = (36, 48, 60)
    fmt3 = lambda vals: " / ".join("%+.1f" % v for v in vals)
    row("level 1 s after the attack peak, keys 36 / 48 / 60, vel 100 (dB)",
        [fmt3([fall(s, k, 100) for k in keys]) for s in sides], fmt3([fall(rec, k, 100) for k in keys]), "—")
    row("the same, 10-ms RMS instead of whole periods",
        [fmt3([fall(s, k, 100, synchronous=False) for k in keys]) for s in sides],
        fmt3([fall(rec, k, 100, synchronous=False) for k in keys]), "—")
    for lo, hi, bound in ((36, 72, 2.0), (79, 96, 3.0)):
        cells = []
        for s in sides:
            worst = min(fall(s, k, v, own=True) for k in ROOTS if lo <= k <= hi for _, v in LAYERS)
            cells.append("%+.1f" % worst)
        row("the table's own fall at 1 s (envelope divided out), worst row of roots %d–%d (dB)" % (lo, hi),
            cells, "—", "≥ −%.0f" % bound)

    bk = (24, 36, 48)
    ref = [nm.burst_energy(*rec.note(k, 64)) for k in bk]
    row("energy > 5 kHz in the first 5 ms re the 0–100 ms level, vel 64, keys 24 / 36 / 48 (dB)",
        [fmt3([nm.burst_energy(*s.note(k, 64)) for k in bk]) for s in sides], fmt3(ref), "rec ± 6")
    cells = []
    for s in sides:
        worst = max(nm.burst_energy(*s.note(k, v)) - nm.burst_energy(*rec.note(k, v))
                    for k in (36, 43, 48, 55, 60) for _, v in LAYERS)
        cells.append("%+.1f" % worst)
    row("the same, largest excess over the recording on any layer of roots 36–60 (dB)", cells, "—", "≤ +6")

    bells = (36, 40, 43)
    row("bell partial (19.3–19.7 f0) re H1, 10 periods from the onset, vel 64, keys 36 / 40 / 43 (dB)",
        [fmt3([nm.bell_onset(*s.note(k, 64), k) for k in bells]) for s in sides],
        fmt3([nm.bell_onset(*rec.note(k, 64), k) for k in bells]), "rec ± 6")

    up = (36, 48, 55)
    row("harmonics 12–30 re H1 at 1 s, vel 100, keys 36 / 48 / 55 (dB)",
        [fmt3([nm.upper_harmonics(*s.note(k, 100), k) for k in up]) for s in sides],
        fmt3([nm.upper_harmonics(*rec.note(k, 100), k) for k in up]), "rec ± 10")
    cells = []
    for s in sides:
        worst = max(abs(h2_window(s, k, v, [1.0])[0] - h2_window(rec, k, v, [1.0])[0])
                    for k in ROOTS if k >= 55 for _, v in LAYERS)
        cells.append("%.1f" % worst)
    row("H2 − H1 at 1 s, largest difference from the recording, roots 55–96, every layer (dB)",
        cells, "—", "≤ 5")

    cells = []
    for s in sides:
        per = []
        for k in (36, 43, 48):
            worst = 0.0
            for _, v in LAYERS:
                ref_track = [a for a in h2_window(rec, k, v, LATE) if a is not None]
                ours = [a for a in h2_window(s, k, v, LATE) if a is not None]
                worst = max(worst, max(abs(a - b) for a, b in zip(ours, ref_track)))
            per.append(worst)
        cells.append(" / ".join("%.1f" % w for w in per))
    half = []
    for k in (36, 43, 48):
        ref_track = [a for a in h2_window(rec, k, 64, LATE) if a is not None]
        half.append((max(ref_track) - min(ref_track)) / 2.0)
    row("H2 − H1 from 1 s to 4 s, largest difference from the recording, roots 36 / 43 / 48, every layer (dB)",
        cells, "half its own range: " + " / ".join("%.1f" % h for h in half), "≈ 9")

    keys = list(range(24, 109))
    for vel in (100, 64):
        cells = []
        for s in sides:
            st, a, b = largest_step(attack_levels(s, vel, keys), keys)
            cells.append("%.1f (%d→%d)" % (abs(st), a, b))
        st, a, b = largest_step(attack_levels(rec, vel, keys), keys)
        row("largest attack-level step between neighbouring keys 24–108, vel %d (dB)" % vel, cells,
            "%.1f (%d→%d)" % (abs(st), a, b), "≤ 1.0" if vel == 100 else "—")
    lines.append("")


def loop_starts():
    """Seconds from the strike to the loop of every row, from the engine's table."""
    here = os.path.dirname(os.path.abspath(__file__))
    text = open(os.path.join(here, "..", "..", "engine", "KeyGroups.h")).read()
    rows = re.findall(r"\{(-?\d+), (-?\d+), (\d+), (\d+), (\d+)\}", text)
    return [(int(last) - int(loop) - int(first)) / 32000.0 for _, _, first, last, loop in rows[:33]]


def fmt(v):
    return "–" if v is None else "%+.1f" % v


def held_note_table(ours, rec, lines):
    starts = loop_starts()
    lines.append("### H2 − H1 (dB) against time, ours / recording\n")
    lines.append("| root | layer (vel) | loop from | " + " | ".join("%g s" % t for t in nm.TIMES) +
                 " | worst from 1 s | falls 0.1 s → 1 s |")
    lines.append("|---|---|---|" + "---|" * (len(nm.TIMES) + 2))
    at_one, from_one, falling = [], [], []
    for ri, key in enumerate(ROOTS):
        for li, (name, vel) in enumerate(LAYERS):
            q = h2_window(ours, key, vel, nm.TIMES)
            ref = h2_window(rec, key, vel, nm.TIMES)
            cells = ["%s / %s" % (fmt(a), fmt(b)) for a, b in zip(q, ref)]
            late = [abs(a - b) for t, a, b in zip(nm.TIMES, q, ref) if t >= 1.0 and a is not None and b is not None]
            worst = max(late) if late else None
            falls = "–"
            where = "%d %s" % (key, name)
            if q[1] is not None and q[3] is not None and ref[1] is not None and ref[3] is not None:
                ref_falls = ref[3] < ref[1] - 1.0
                falls = "%+.1f (rec %+.1f)" % (q[3] - q[1], ref[3] - ref[1])
                if ref_falls and not q[3] < q[1] - 1.0 and starts[3 * ri + li] > 0.15:
                    falling.append(where)
                    falls += " **flat**"
            if key >= 55 and q[3] is not None and ref[3] is not None and abs(q[3] - ref[3]) > 5.0:
                at_one.append(where)
            if key >= 55 and worst is not None and worst > 5.0:
                from_one.append(where)
            lines.append("| %d | %s (%d) | %.2f s | %s | %s | %s |" % (
                key, name, vel, starts[3 * ri + li], " | ".join(cells), "–" if worst is None else "%.1f" % worst, falls))
    verdict = lambda misses: "yes" if not misses else "no (%s)" % ", ".join(misses)
    lines.append("\nfrom root 55 up within ±5 dB at 1 s: %s; at 1, 2 and 4 s: %s" % (verdict(at_one), verdict(from_one)))
    lines.append("falling from 0.1 s to 1 s where the recording falls (rows whose loop starts after 0.15 s): %s\n" %
                 verdict(falling))


def bass_attack_table(ours, rec, lines):
    lines.append("### Bass attack, ours / recording\n")
    lines.append("| key (vel) | strongest inharmonic (f/f0, dB re H1) | bell, 10 periods (dB re H1) | "
                 "energy > 5 kHz in 5 ms (dB) |")
    lines.append("|---|---|---|---|")
    for vel in (40, 64, 100):
        for key in (24, 36, 40, 43, 48, 55, 60):
            q, r = ours.note(key, vel), rec.note(key, vel)
            qi, ri = nm.strongest_inharmonic(*q, key), nm.strongest_inharmonic(*r, key)
            lines.append("| %d (%d) | %.2f, %.1f / %.2f, %.1f | %.1f / %.1f | %.1f / %.1f |" % (
                key, vel, qi[0] or 0, qi[1], ri[0] or 0, ri[1], nm.bell_onset(*q, key), nm.bell_onset(*r, key),
                nm.burst_energy(*q), nm.burst_energy(*r)))
    lines.append("")


def top_octave_table(ours, rec, lines):
    lines.append("### Strongest line that is not a partial, keys 96–108 (dB re H1 @ Hz)\n")
    head = "| key | " + " | ".join("%s %d k" % (n, rate // 1000) for rate in (44100, 48000) for n, _ in LAYERS) + " |"
    lines.append(head)
    lines.append("|---|" + "---|" * 6)
    worst = -200.0
    worst_other = -200.0
    for key in range(96, 109):
        cells = []
        for rate in (44100, 48000):
            for _, vel in LAYERS:
                sig = ours.note(key, vel, rate, seconds=1.0)
                lev, fr = nm.strongest_non_partial(*sig, key)
                other, fo = nm.strongest_non_partial(*sig, key, skip_fundamental_images=True)
                worst = max(worst, lev)
                worst_other = max(worst_other, other)
                cells.append("%.1f @ %.0f; %.1f @ %.0f" % (lev, fr, other, fo))
        lines.append("| %d | %s |" % (key, " | ".join(cells)))
    lines.append("\n(each cell: all lines; then without the images of the fundamental)")
    lines.append("worst without the fundamental's images: %.1f dB" % worst_other)
    ref = [nm.strongest_non_partial(*rec.note(k, 100, 48000, seconds=1.0), k)[0] for k in range(96, 109)]
    lines.append("\nworst of ours: %.1f dB; recording at velocity 100, 48 kHz: %.1f to %.1f dB\n" %
                 (worst, min(ref), max(ref)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--render", required=True, help="the quillora-render tool")
    ap.add_argument("--module", help="the module to measure (default: the one beside the tool)")
    ap.add_argument("--before-module", help="an older module, measured in a column of its own")
    ap.add_argument("--cache", default="/tmp/quillora-compare")
    ap.add_argument("--program", type=int, default=4, help="reference GM program (4 or 5)")
    ap.add_argument("--png", help="picture of H1 to H6 in held notes")
    ap.add_argument("--png-sustain", help="picture of the level of held notes against time")
    ap.add_argument("--png-attack", help="picture of the first 60 ms of bass notes")
    ap.add_argument("--report")
    ap.add_argument("--only", choices=("summary", "held", "bass", "top"), action="append")
    a = ap.parse_args()
    rec = Renderer(a.cache, program=a.program, tag="recording")
    ours = Renderer(a.cache, a.render, a.module, tag="after" if a.before_module else "ours")
    sides = [ours]
    if a.before_module:
        sides.insert(0, Renderer(a.cache, a.render, a.before_module, tag="before"))
    lines = ["Reference: FluidR3 GM program %d through fluidsynth, 48 kHz unless noted.\n" % a.program]
    parts = a.only or ["summary", "held", "bass", "top"]
    if "summary" in parts:
        summary(sides, rec, lines)
    if "held" in parts:
        held_note_table(ours, rec, lines)
    if "bass" in parts:
        bass_attack_table(ours, rec, lines)
    if "top" in parts:
        top_octave_table(ours, rec, lines)
    text = "\n".join(lines)
    print(text)
    if a.report:
        with open(a.report, "w") as f:
            f.write(text + "\n")
    if a.png or a.png_sustain or a.png_attack:
        import review_pictures
        if a.png:
            review_pictures.held_harmonics(ours, rec, a.png)
        if a.png_sustain:
            review_pictures.sustain_levels(sides, rec, a.png_sustain, envelope_db_per_s)
        if a.png_attack:
            review_pictures.bass_attack(sides, rec, a.png_attack)


if __name__ == "__main__":
    sys.exit(main())
