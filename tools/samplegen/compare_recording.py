#!/usr/bin/env python3
"""Side-by-side measurements of Quillora's notes and the reference recordings.

Quillora's notes are rendered by quillora-render (program 0, Random 0); the
reference is Debian's fluid-soundfont-gm played by fluidsynth (reverb and
chorus off). Both are measured by the same functions below. Run by hand, not in
CI: it needs fluidsynth, fluid-soundfont-gm and python3-numpy
(python3-matplotlib for --png).

  compare_recording.py --render BUILD/tools/quillora-render/quillora-render \
      [--cache DIR] [--program 4] [--png held.png] [--report out.md]
"""
import argparse
import math
import os
import re
import struct
import subprocess
import sys
import wave

import numpy as np

SF2 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
ROOTS = [36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96]
LAYERS = [("soft", 40), ("medium", 64), ("hard", 100)]
TIMES = [0.02, 0.1, 0.5, 1.0, 2.0, 4.0]
NOTE_SECONDS = 5.0


def et(key):
    return 440.0 * 2.0 ** ((key - 69) / 12.0)


def db(x):
    return 20.0 * math.log10(max(x, 1e-15))


# --------------------------------------------------------------------------
# Rendering
# --------------------------------------------------------------------------
def write_midi(path, key, velocity, program, seconds):
    ticks = 480  # per quarter at 120 bpm: 960 ticks a second

    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)

    off = int(round(seconds * 960))
    track = (vlq(0) + bytes([0xFF, 0x51, 3, 0x07, 0xA1, 0x20]) + vlq(0) + bytes([0xC0, program]) +
             vlq(0) + bytes([0x90, key, velocity]) + vlq(off) + bytes([0x80, key, 0]) + vlq(0) +
             bytes([0xFF, 0x2F, 0]))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, ticks))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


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
    def __init__(self, render_tool, cache, program, extra=()):
        self.tool = render_tool
        self.cache = cache
        self.program = program
        self.extra = list(extra)
        os.makedirs(cache, exist_ok=True)

    def _midi(self, key, vel, seconds, program):
        p = os.path.join(self.cache, "n%d_v%d_p%d_%g.mid" % (key, vel, program, seconds))
        if not os.path.exists(p):
            write_midi(p, key, vel, program, seconds)
        return p

    def ours(self, key, vel, rate=48000, seconds=NOTE_SECONDS):
        out = os.path.join(self.cache, "q%d_v%d_r%d.wav" % (key, vel, rate))
        subprocess.run([self.tool, "-q", "--format", "float", "--rate", str(rate), "--tail", "0.5",
                        "--param", "Random=0"] + self.extra +
                       ["-o", out, self._midi(key, vel, seconds, 0)], check=True)
        return read_wav_mono(out)

    def reference(self, key, vel, rate=48000, seconds=NOTE_SECONDS):
        out = os.path.join(self.cache, "f%d_v%d_p%d_r%d.wav" % (key, vel, self.program, rate))
        if not os.path.exists(out):
            subprocess.run(["fluidsynth", "-ni", "-q", "-R", "0", "-C", "0", "-g", "1.0", "-O", "float",
                            "-F", out, "-r", str(rate), SF2,
                            self._midi(key, vel, seconds, self.program)],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return read_wav_mono(out)


# --------------------------------------------------------------------------
# Measurements (the same for both)
# --------------------------------------------------------------------------
def bh_window(n):
    a = (0.35875, 0.48829, 0.14128, 0.01168)
    k = np.arange(n) / (n - 1)
    return a[0] - a[1] * np.cos(2 * np.pi * k) + a[2] * np.cos(4 * np.pi * k) - a[3] * np.cos(6 * np.pi * k)


def spectrum(seg, rate, window="blackman", pad=8):
    n = len(seg)
    w = np.blackman(n) if window == "blackman" else bh_window(n)
    nfft = 1 << int(math.ceil(math.log2(n * pad)))
    return np.fft.rfftfreq(nfft, 1.0 / rate), np.abs(np.fft.rfft(seg * w, nfft)) * 2.0 / w.sum()


def peak_near(f, X, fc, rel):
    lo = np.searchsorted(f, fc * (1 - rel))
    hi = min(np.searchsorted(f, fc * (1 + rel)) + 1, len(X))
    if hi <= lo:
        return fc, 0.0
    k = lo + int(np.argmax(X[lo:hi]))
    return f[k], X[k]


def onset(x):
    a = np.abs(x)
    return int(np.argmax(a >= 0.03 * a.max()))


def tone_f0(x, rate, key):
    s = onset(x)
    seg = x[s + int(0.3 * rate):s + int(0.8 * rate)]
    f, X = spectrum(seg, rate, pad=16)
    return peak_near(f, X, et(key), 0.03)[0]


def window_at(x, rate, t, f0, periods=6, min_s=0.02):
    """Window of max(6 periods, 20 ms) starting t seconds after the onset."""
    s = onset(x) + int(round(t * rate))
    n = int(round(max(periods / f0, min_s) * rate))
    return x[s:s + n] if s + n <= len(x) else None


def h2_minus_h1(x, rate, key, f0=None):
    """H2 - H1 in dB at each of TIMES; None where H2 is not 12 dB above the
    spectrum's floor between the harmonics (no data)."""
    f0 = f0 or tone_f0(x, rate, key)
    out = []
    for t in TIMES:
        seg = window_at(x, rate, t, f0)
        if seg is None:
            out.append(None)
            continue
        f, X = spectrum(seg, rate)
        a1 = peak_near(f, X, f0, 0.02)[1]
        a2 = peak_near(f, X, 2 * f0, 0.02)[1]
        gap = (f > 1.3 * f0) & (f < 1.7 * f0)
        floor = float(np.median(X[gap])) if gap.any() else 0.0
        out.append(db(a2) - db(a1) if a2 > 4.0 * floor else None)
    return out


def harmonic_tracks(x, rate, key, step=0.05, seconds=4.5, nmax=6):
    f0 = tone_f0(x, rate, key)
    times, rows = [], []
    t = 0.0
    while t < seconds:
        seg = window_at(x, rate, t, f0)
        if seg is None:
            break
        f, X = spectrum(seg, rate)
        rows.append([db(peak_near(f, X, k * f0, 0.02)[1]) for k in range(1, nmax + 1)])
        times.append(t)
        t += step
    return np.array(times), np.array(rows)


def strongest_inharmonic(x, rate, key):
    """Strongest peak off the harmonics (more than 0.2 f0 away) below 12 kHz in
    the window from 2 ms of max(40 ms, 16 periods), dB re H1 in that window."""
    f0 = tone_f0(x, rate, key)
    s = onset(x) + int(0.002 * rate)
    seg = x[s:s + int(round(max(0.04, 16.0 / f0) * rate))]
    f, X = spectrum(seg, rate, window="bh")
    a1 = peak_near(f, X, f0, 0.03)[1]
    m = np.where((f > 1.5 * f0) & (f < 12000.0))[0]
    Y = X[m]
    pk = np.where((Y[1:-1] > Y[:-2]) & (Y[1:-1] >= Y[2:]))[0] + 1
    best = (None, -200.0)
    for p in pk:
        h = f[m[p]] / f0
        if abs(h - round(h)) < 0.2:
            continue
        if db(Y[p] / a1) > best[1]:
            best = (h, db(Y[p] / a1))
    return best


def bell_partial(x, rate, key, ratio=19.47):
    """Level of the tine's bell partial near 19.47 f0 in the same window, dB re H1."""
    f0 = tone_f0(x, rate, key)
    s = onset(x) + int(0.002 * rate)
    seg = x[s:s + int(round(max(0.04, 16.0 / f0) * rate))]
    f, X = spectrum(seg, rate, window="bh")
    return db(peak_near(f, X, ratio * f0, 0.05 / ratio)[1] / peak_near(f, X, f0, 0.03)[1])


def knock(x, rate):
    """Energy above 5 kHz in the first 5 ms after the onset, dB re the note's
    mean power over its first 200 ms."""
    s = max(0, onset(x) - int(0.0005 * rate))
    head = x[s:s + int(0.005 * rate)]
    n = 1 << 12
    H = np.fft.rfft(head, n)
    f = np.fft.rfftfreq(n, 1.0 / rate)
    hf = float(np.sum(np.abs(H[f > 5000.0]) ** 2)) * 2.0 / n / len(head)
    ref = float(np.mean(x[s:s + int(0.2 * rate)] ** 2))
    return 10.0 * math.log10(max(hf, 1e-30) / ref)


def fundamental_images(f0, rate, key, root=96, table_rate=32000.0):
    """Where linear interpolation of a table row mirrors the note's
    fundamental: m * table rate * pitch ratio +- f0, folded into the band."""
    scaled = table_rate * 2.0 ** ((key - root) / 12.0)
    out = []
    for m in (1, 2, 3):
        for s in (-1.0, 1.0):
            f = abs(m * scaled + s * f0) % rate
            out.append(min(f, rate - f))
    return out


def strongest_non_partial(x, rate, key, skip_fundamental_images=False):
    """Strongest line up to 0.98 Nyquist that is not a harmonic of the note
    (more than 0.1 f0 away), dB re H1, over an early (5-105 ms) and a held
    (300-700 ms) window; returns (level, frequency). Optionally the images of
    the fundamental itself (which no table can change) are left out."""
    f0 = tone_f0(x, rate, key)
    images = fundamental_images(f0, rate, key) if skip_fundamental_images else []
    best = (-200.0, 0.0)
    for a, b in ((0.005, 0.105), (0.3, 0.7)):
        s = onset(x)
        seg = x[s + int(a * rate):s + int(b * rate)]
        f, X = spectrum(seg, rate, window="bh", pad=4)
        a1 = peak_near(f, X, f0, 0.03)[1]
        m = (f > 60.0) & (f < 0.98 * rate / 2)
        h = f / f0
        m &= np.abs(h - np.round(h)) * f0 > max(0.1 * f0, 60.0)
        for fi in images:
            m &= np.abs(f - fi) > 40.0
        k = np.argmax(np.where(m, X, 0.0))
        lev = db(X[k] / a1)
        if lev > best[0]:
            best = (lev, float(f[k]))
    return best


# --------------------------------------------------------------------------
# Report
# --------------------------------------------------------------------------
def fmt(v):
    return "–" if v is None else "%+.1f" % v


def loop_starts():
    """Seconds from the strike to the loop of every row, from the engine's table."""
    here = os.path.dirname(os.path.abspath(__file__))
    text = open(os.path.join(here, "..", "..", "engine", "KeyGroups.h")).read()
    rows = re.findall(r"\{(-?\d+), (-?\d+), (\d+), (\d+), (\d+)\}", text)
    return [(int(last) - int(loop) - int(first)) / 32000.0 for _, _, first, last, loop in rows[:33]]


def held_note_table(r, lines):
    starts = loop_starts()
    lines.append("### H2 − H1 (dB) against time, ours / recording\n")
    lines.append("| root | layer (vel) | loop from | " + " | ".join("%g s" % t for t in TIMES) +
                 " | worst from 1 s | falls 0.1 s → 1 s |")
    lines.append("|---|---|---|" + "---|" * (len(TIMES) + 2))
    verdict = True
    for ri, key in enumerate(ROOTS):
        for li, (name, vel) in enumerate(LAYERS):
            q = h2_minus_h1(*r.ours(key, vel), key)
            ref = h2_minus_h1(*r.reference(key, vel), key)
            cells = ["%s / %s" % (fmt(a), fmt(b)) for a, b in zip(q, ref)]
            late = [abs(a - b) for t, a, b in zip(TIMES, q, ref) if t >= 1.0 and a is not None and b is not None]
            worst = max(late) if late else None
            falls = "–"
            if q[1] is not None and q[3] is not None and ref[1] is not None and ref[3] is not None:
                ref_falls = ref[3] < ref[1] - 1.0
                falls = "%+.1f (rec %+.1f)" % (q[3] - q[1], ref[3] - ref[1])
                if ref_falls and not q[3] < q[1] - 1.0 and starts[3 * ri + li] > 0.15:
                    verdict = False
                    falls += " **flat**"
            if worst is not None and worst > 5.0:
                verdict = False
            lines.append("| %d | %s (%d) | %.2f s | %s | %s | %s |" % (key, name, vel, starts[3 * ri + li], " | ".join(cells),
                                                             "–" if worst is None else "%.1f" % worst, falls))
    lines.append("\nwithin ±5 dB from 1 s on and falling where the recording falls: %s\n" %
                 ("yes" if verdict else "NO"))


def bass_attack_table(r, lines):
    lines.append("### Bass attack at velocities 64 and 40\n")
    lines.append("| key | strongest inharmonic (f/f0, dB re H1) ours | recording | 19.47 f0 partial ours | recording | energy > 5 kHz in 5 ms ours | recording |")
    lines.append("|---|---|---|---|---|---|---|")
    for vel in (64, 40):
        for key in (24, 36, 40, 48, 60):
            q, ref = r.ours(key, vel), r.reference(key, vel)
            qi, ri = strongest_inharmonic(*q, key), strongest_inharmonic(*ref, key)
            lines.append("| %d (vel %d) | %.2f, %.1f | %.2f, %.1f | %.1f | %.1f | %.1f dB | %.1f dB |" %
                         (key, vel, qi[0] or 0, qi[1], ri[0] or 0, ri[1], bell_partial(*q, key),
                          bell_partial(*ref, key), knock(*q), knock(*ref)))
    lines.append("")


def top_octave_table(r, lines):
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
                sig = r.ours(key, vel, rate, seconds=1.0)
                lev, fr = strongest_non_partial(*sig, key)
                other, fo = strongest_non_partial(*sig, key, skip_fundamental_images=True)
                worst = max(worst, lev)
                worst_other = max(worst_other, other)
                cells.append("%.1f @ %.0f; %.1f @ %.0f" % (lev, fr, other, fo))
        lines.append("| %d | %s |" % (key, " | ".join(cells)))
    lines.append("\n(each cell: all lines; then without the images of the fundamental)")
    lines.append("worst without the fundamental's images: %.1f dB" % worst_other)
    ref = [strongest_non_partial(*r.reference(k, 100, 48000, seconds=1.0), k)[0] for k in range(96, 109)]
    lines.append("\nworst of ours: %.1f dB; recording at velocity 100, 48 kHz: %.1f to %.1f dB\n" %
                 (worst, min(ref), max(ref)))


def write_png(r, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(2, 2, figsize=(11, 6.3), sharey=True)
    for i, key in enumerate((48, 60)):
        for j, (label, sig) in enumerate((("Quillora prog 0", r.ours(key, 100)),
                                          ("FluidR3 program %d (recorded)" % r.program, r.reference(key, 100)))):
            t, h = harmonic_tracks(*sig, key)
            ax = axes[i][j]
            ref = h[:, 0].max()
            for k in range(h.shape[1]):
                ax.plot(t, h[:, k] - ref, label="H%d" % (k + 1), lw=1.2)
            ax.set_title("%s: key %d vel 100, harmonic levels vs time" % (label, key), fontsize=9)
            ax.set_ylim(-80, 3)
            ax.set_xlabel("s after onset", fontsize=8)
            ax.set_ylabel("dB", fontsize=8)
            ax.grid(alpha=0.3)
            ax.legend(fontsize=6, ncol=6, loc="upper right")
    fig.tight_layout()
    fig.savefig(path, dpi=80)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--render", required=True, help="the quillora-render tool")
    ap.add_argument("--cache", default="/tmp/quillora-compare")
    ap.add_argument("--program", type=int, default=4, help="reference GM program (4 or 5)")
    ap.add_argument("--png")
    ap.add_argument("--report")
    ap.add_argument("--only", choices=("held", "bass", "top"), action="append")
    a = ap.parse_args()
    r = Renderer(a.render, a.cache, a.program)
    lines = ["Reference: FluidR3 GM program %d through fluidsynth, 48 kHz unless noted.\n" % a.program]
    parts = a.only or ["held", "bass", "top"]
    if "held" in parts:
        held_note_table(r, lines)
    if "bass" in parts:
        bass_attack_table(r, lines)
    if "top" in parts:
        top_octave_table(r, lines)
    text = "\n".join(lines)
    print(text)
    if a.report:
        with open(a.report, "w") as f:
            f.write(text + "\n")
    if a.png:
        write_png(r, a.png)


if __name__ == "__main__":
    sys.exit(main())
