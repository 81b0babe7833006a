#!/usr/bin/env python3
"""The listening pass, by renders and measures: held notes, chords, a slow
piece and a fast piece, played through quillora-render (program 0) and
through fluidsynth with the reference recording, written as WAV files to
listen to, and measured alike:

- held notes: the tone's own fall at 1 s (the engine's envelope divided out),
  level ripple in the sustain (beating, flutter) and clicks in the sustain;
- every onset up to key 60: the band above 5 kHz in its first 5 ms (a
  tick), re the note up to the next onset; per scene the peak and the
  clicks.

A click is a 1-ms frame of the band above 8 kHz more than 20 dB over the
median of the 100 ms around it, later than 100 ms after any onset.

  listening_pass.py --render BUILD/tools/quillora-render/quillora-render \\
      [--module M] [--out DIR] [--report FILE]
"""
import argparse
import math
import os
import sys

import numpy as np

import compare_recording as cr
import note_measures as nm
from midi_file import write_midi

RATE = 48000
LEAD_IN = 2.0  # an unmeasured quiet note first, as in compare_recording.py


def held_scene():
    notes, t = [], 0.0
    for key in (24, 30, 36, 40, 43, 48, 52, 55, 60, 64, 67, 72, 79, 84, 91, 96, 103):
        for vel in (40, 64, 100):
            notes.append((t, 4.0, key, vel))
            t += 4.5
    return notes, (), t


def chord_scene():
    shapes = [(36, 48, 55, 60, 64), (41, 53, 57, 60, 65, 69), (43, 55, 59, 62, 65, 71),
              (48, 60, 64, 67, 72, 76), (57, 60, 64, 67, 71, 74, 79), (72, 76, 79, 84, 88, 91, 96)]
    notes, t = [], 0.0
    for i, shape in enumerate(shapes):
        for vel in (60, 100):
            notes += [(t, 3.5, k, vel) for k in shape]
            t += 4.0
    return notes, (), t


def slow_scene():
    """A slow chorale, 60 bpm: held four-part chords with the pedal, a melody
    over them, a bass line in octaves."""
    progression = [(48, 55, 64, 72), (45, 57, 64, 72), (41, 57, 65, 69), (43, 55, 62, 71),
                   (48, 55, 64, 76), (40, 55, 64, 72), (41, 53, 65, 69), (43, 53, 62, 71)]
    melody = [76, 74, 72, 71, 72, 74, 76, 79, 77, 76, 74, 72, 74, 72, 71, 72]
    notes, pedal, t = [], [], 0.0
    for bar, chord in enumerate(progression * 2):
        pedal += [(t + 0.02, True), (t + 3.9, False)]
        notes.append((t, 3.9, chord[0] - 12, 70))
        notes += [(t, 3.8, k, 55) for k in chord]
        notes += [(t + 2.0 * i, 1.9, melody[(2 * bar + i) % len(melody)] + (12 if bar >= 8 else 0), 80)
                  for i in range(2)]
        t += 4.0
    return notes, pedal, t + 2.0


def fast_scene():
    """A fast piece, 150 bpm in sixteenths: broken chords over four octaves,
    accents on the beats, repeated bass octaves."""
    step = 60.0 / 150.0 / 4.0
    chords = [(36, 43, 48, 52, 55, 60, 64, 67), (33, 40, 45, 48, 52, 57, 60, 64),
              (29, 36, 41, 45, 48, 53, 57, 60), (31, 38, 43, 47, 50, 55, 59, 62)]
    notes, t = [], 0.0
    for rep in range(4):
        for chord in chords:
            up = [k + 12 * (rep % 2) for k in chord] + [k + 24 + 12 * (rep % 2) for k in chord]
            pattern = up + up[::-1]
            for i, key in enumerate(pattern):
                vel = 100 if i % 4 == 0 else 64 + (i * 7) % 17
                notes.append((t + i * step, step * 0.9, key, vel))
            for beat in range(len(pattern) // 4):
                notes.append((t + 4 * beat * step, 2 * step, chord[0] - 12, 90))
            t += len(pattern) * step
    return notes, (), t + 1.5


SCENES = {"held": held_scene, "chords": chord_scene, "slow": slow_scene, "fast": fast_scene}


def render(scene, notes, pedal, seconds, side, out_dir, render_tool, module):
    shifted = [(LEAD_IN + s, l, k, v) for s, l, k, v in notes]
    lead = [(0.0, 0.3, 100, 1)]
    mid = os.path.join(out_dir, "%s.mid" % scene)
    wav = os.path.join(out_dir, "%s-%s.wav" % (scene, side))
    if side == "recording":
        write_midi(mid + ".gm", lead + shifted, 4, [(LEAD_IN + t, d) for t, d in pedal])
        cr.render_reference(mid + ".gm", wav, RATE)
    else:
        write_midi(mid, lead + shifted, 0, [(LEAD_IN + t, d) for t, d in pedal])
        cr.render_quillora(render_tool, module, mid, wav, RATE, 1)
    x, rate = cr.read_wav_mono(wav)
    return x[int(LEAD_IN * rate):], rate


def clicks(x, rate, notes):
    """Times of 1-ms frames whose band above 8 kHz stands more than 20 dB over
    its median in the 100 ms around and within 40 dB of the note there: in a
    held part of a note, later than 100 ms after any onset and 50 ms after
    any release."""
    onsets = [s for s, _, _, _ in notes]
    releases = [s + l for s, l, _, _ in notes]
    hp = nm.butterworth_highpass(x, rate, 8000.0)
    frame = rate // 1000
    n = len(hp) // frame
    high = np.mean(hp[:n * frame].reshape(n, frame) ** 2, axis=1) + 1e-30
    full = np.mean(x[:n * frame].reshape(n, frame) ** 2, axis=1) + 1e-30
    floor = 1e-8 * full.max()  # 80 dB under the scene's loudest: the tails' dust
    found = []
    for i in range(n):
        t = i / 1000.0
        if any(0.0 <= t - o < 0.1 for o in onsets) or any(0.0 <= t - r < 0.05 for r in releases):
            continue
        if not any(s + 0.1 <= t < s + l for s, l, _, _ in notes):
            continue
        lo, hi = max(0, i - 50), i + 50
        local = np.mean(full[lo:hi])
        if local < floor:
            continue
        if high[i] > 100.0 * np.median(high[lo:hi]) and high[i] > 1e-4 * local:
            found.append(t)
    return found


def onset_figures(x, rate, notes):
    """Tick and attack level of every note, measured on the note's own
    stretch up to the next onset (at most 100 ms)."""
    starts = sorted(set(s for s, _, _, _ in notes))
    out = []
    for s, _, key, vel in notes:
        if key > 60:
            continue  # higher notes have harmonics of their own above 5 kHz
        nxt = min([t for t in starts if t > s] + [s + 0.3])
        a = int(s * rate)
        b = int(min(nxt, s + 0.1) * rate)
        seg = x[max(0, a - int(0.001 * rate)):b]
        if len(seg) < int(0.006 * rate):
            continue
        o = nm.onset(seg)
        head = nm.butterworth_highpass(seg, rate, count=o + int(0.005 * rate))[o:o + int(0.005 * rate)]
        tick = 10.0 * math.log10(max(float(np.mean(head ** 2)), 1e-30) / float(np.mean(seg[o:] ** 2)))
        out.append((key, vel, tick))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--render", required=True)
    ap.add_argument("--module")
    ap.add_argument("--out", default="/tmp/quillora-listening")
    ap.add_argument("--report")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    lines = ["### Listening pass, ours / recording (48 kHz; WAV files in %s)\n" % a.out,
             "| scene | peak dBFS | band above 5 kHz re the whole (dB) | clicks in the sustain | "
             "worst onset tick up to key 60 (dB re its note) | such onsets with a tick above -45 dB |",
             "|---|---|---|---|---|---|"]
    held = {}
    for scene, make in SCENES.items():
        notes, pedal, seconds = make()
        cells = {}
        for side in ("ours", "recording"):
            x, rate = render(scene, notes, pedal, seconds, side, a.out, a.render, a.module)
            found = clicks(x, rate, notes)
            ticks = onset_figures(x, rate, notes)
            worst = max(ticks, key=lambda t: t[2])
            high = float(np.mean(nm.butterworth_highpass(x, rate) ** 2)) / float(np.mean(x ** 2))
            cells[side] = ("%.1f" % (20 * math.log10(np.abs(x).max())), "%.1f" % (10 * math.log10(high)),
                           "%d" % len(found),
                           "%.1f (key %d vel %d)" % (worst[2], worst[0], worst[1]),
                           "%d of %d" % (sum(t[2] > -45.0 for t in ticks), len(ticks)))
            if scene == "held":
                held[side] = (x, rate, notes)
        lines.append("| %s | %s |" % (scene, " | ".join("%s / %s" % (cells["ours"][i], cells["recording"][i])
                                                       for i in range(5))))
    lines += ["", "### Held notes: the fall 1 s after the attack peak (dB; ours with the engine's envelope divided "
              "out, the recording as it falls) and the sustain's "
              "ripple from 1 to 3.5 s (dB, its straight-line fall removed), ours / recording\n",
              "| key | vel 40 | vel 64 | vel 100 |", "|---|---|---|---|"]
    rows = {}
    for side in ("ours", "recording"):
        x, rate, notes = held[side]
        for s, _, key, vel in notes:
            seg = x[int(s * rate):int((s + 4.0) * rate)]
            env = cr.envelope_db_per_s(key) if side == "ours" else 0.0
            own = nm.fall_after_peak(seg, rate, nm.et(key), envelope_db_per_s=env)
            t, lev = nm.level_track(seg, rate, nm.et(key), hop_s=0.01)
            m = (t > 1.0) & (t < 3.5) & (lev > lev.max() - 60.0)
            fit = np.polyval(np.polyfit(t[m], lev[m], 1), t[m])
            rows.setdefault(key, {}).setdefault(vel, {})[side] = (own, float(np.max(np.abs(lev[m] - fit))))
    for key in sorted(rows):
        lines.append("| %d | %s |" % (key, " | ".join(
            "%+.1f, ±%.2f / %+.1f, ±%.2f" % (rows[key][v]["ours"] + rows[key][v]["recording"]) for v in (40, 64, 100))))
    text = "\n".join(lines) + "\n"
    print(text)
    if a.report:
        with open(a.report, "w") as f:
            f.write(text)


if __name__ == "__main__":
    sys.exit(main())
