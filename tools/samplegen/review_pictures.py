"""The review pictures of compare_recording.py: Quillora's notes (one or
more sides, e.g. before and after a table change) beside the recording's,
measured by note_measures.py. Needs python3-matplotlib."""
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import note_measures as nm  # noqa: E402

COLOURS = {"before": "tab:blue", "after": "tab:red", "ours": "tab:red", "recording": "black"}


def _label(side):
    return "recording (FluidR3 prog %d)" % side.program if side.tool is None else "Quillora, %s" % side.tag


def held_harmonics(ours, rec, path):
    """H1 to H6 against time in held notes at keys 48 and 60, velocity 100."""
    fig, axes = plt.subplots(2, 2, figsize=(11, 6.3), sharey=True)
    for i, key in enumerate((48, 60)):
        for j, side in enumerate((ours, rec)):
            t, h = nm.harmonic_tracks(*side.note(key, 100), key)
            ax = axes[i][j]
            ref = h[:, 0].max()
            for k in range(h.shape[1]):
                ax.plot(t, h[:, k] - ref, label="H%d" % (k + 1), lw=1.2)
            ax.set_title("%s: key %d vel 100, harmonic levels vs time" % (_label(side), key), fontsize=9)
            ax.set_ylim(-80, 3)
            ax.set_xlabel("s after onset", fontsize=8)
            ax.set_ylabel("dB", fontsize=8)
            ax.grid(alpha=0.3)
            ax.legend(fontsize=6, ncol=6, loc="upper right")
    fig.tight_layout()
    fig.savefig(path, dpi=80)


def sustain_levels(sides, rec, path, envelope_db_per_s):
    """Level of held notes against time, re each note's attack peak: keys 36,
    48, 60, 72 at velocities 64 and 100. The dotted line is the engine's
    envelope alone from the peak: a table that adds no fall of its own
    follows it."""
    keys = (36, 48, 60, 72)
    fig, axes = plt.subplots(2, 4, figsize=(17, 6.5), sharey=True)
    for i, vel in enumerate((64, 100)):
        for j, key in enumerate(keys):
            ax = axes[i][j]
            for side in list(sides) + [rec]:
                x, rate = side.note(key, vel)
                t, lev = nm.level_track(x, rate, nm.et(key))
                peak, tp = nm.attack_level(x, rate, nm.et(key))
                ax.plot(t, lev - peak, lw=1.0, color=COLOURS.get(side.tag), label=_label(side))
            te = np.array([tp, 5.0])
            ax.plot(te, -envelope_db_per_s(key) * (te - tp), ":", color="grey", lw=1.2,
                    label="engine envelope alone")
            ax.set_title("key %d, velocity %d" % (key, vel), fontsize=9)
            ax.set_xlim(-0.1, 5.2)
            ax.set_ylim(-45, 3)
            ax.grid(alpha=0.3)
            if i == 1:
                ax.set_xlabel("s after onset", fontsize=8)
            if j == 0:
                ax.set_ylabel("RMS over whole periods (>= 10 ms), dB re attack peak", fontsize=7)
    axes[0][0].legend(fontsize=7, loc="lower left")
    fig.suptitle("Level of held notes against time: the sustain carries on the engine's envelope", fontsize=10)
    fig.tight_layout()
    fig.savefig(path, dpi=80)


def bass_attack(sides, rec, path):
    """The first 60 ms of keys 36 and 48 at velocities 64 and 100: the note
    (scaled to its peak) and its band above 5 kHz magnified ten times."""
    columns = list(sides) + [rec]
    cases = [(36, 64), (36, 100), (48, 64), (48, 100)]
    fig, axes = plt.subplots(len(cases), len(columns), figsize=(6.5 * len(columns), 2.6 * len(cases)),
                             sharex=True, sharey=True, squeeze=False)
    for i, (key, vel) in enumerate(cases):
        for j, side in enumerate(columns):
            x, rate = side.note(key, vel, seconds=1.0)
            s = nm.onset(x)
            a, b = max(0, s - int(0.002 * rate)), s + int(0.06 * rate)
            hp = nm.butterworth_highpass(x, rate, count=b)
            t = (np.arange(a, b) - s) / rate * 1000.0
            peak = np.abs(x[a:b]).max()
            ax = axes[i][j]
            ax.plot(t, x[a:b] / peak, color="0.6", lw=0.7, label="note / its peak")
            ax.plot(t, 10.0 * hp[a:b] / peak, color=COLOURS.get(side.tag), lw=0.8, label=">5 kHz band x 10")
            ax.set_title("%s: key %d, velocity %d (5 ms: %.1f dB)" % (_label(side), key, vel,
                                                                    nm.burst_energy(x, rate)), fontsize=9)
            ax.set_ylim(-1.1, 1.1)
            ax.grid(alpha=0.3)
            ax.legend(fontsize=6, loc="lower right")
            if i == len(cases) - 1:
                ax.set_xlabel("ms after onset", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=80)
