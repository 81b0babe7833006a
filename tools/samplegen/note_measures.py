"""Measurements of one rendered note, applied alike to Quillora's notes and
to the reference recordings (compare_recording.py renders both). Every
function takes a mono signal and its rate; times count from the onset, the
first sample that reaches 3 % of the note's peak."""
import math

import numpy as np

TIMES = [0.02, 0.1, 0.5, 1.0, 2.0, 4.0]


def et(key):
    return 440.0 * 2.0 ** ((key - 69) / 12.0)


def db(x):
    return 20.0 * math.log10(max(x, 1e-15))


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


# --------------------------------------------------------------------------
# Level against time
# --------------------------------------------------------------------------
def level_track(x, rate, f0, hop_s=0.002, synchronous=True):
    """RMS over the fewest whole periods that span 10 ms, every hop: a level
    that does not ripple with the waveform (or, not synchronous, over a plain
    10 ms). Returns (seconds after onset, dB)."""
    periods = max(1, math.ceil(0.01 * f0)) if synchronous else 0.01 * f0
    n = max(1, int(round(periods * rate / f0)))
    c = np.concatenate(([0.0], np.cumsum(x * x)))
    s0 = onset(x)
    starts = np.arange(max(0, s0 - n // 2), len(x) - n, max(1, int(hop_s * rate)))
    p = (c[starts + n] - c[starts]) / n
    t = (starts + n / 2.0 - s0) / rate
    return t, 10.0 * np.log10(np.maximum(p, 1e-30))


def attack_level(x, rate, f0, synchronous=True):
    """The note's loudest level in its first 300 ms (dB) and when it is reached."""
    t, lev = level_track(x, rate, f0, synchronous=synchronous)
    i = int(np.argmax(np.where(t < 0.3, lev, -1e9)))
    return lev[i], t[i]


def fall_after_peak(x, rate, f0, after=1.0, envelope_db_per_s=0.0, synchronous=True):
    """Level `after` seconds past the attack peak re that peak (dB). With an
    envelope rate given, that envelope is divided out: what is left is the
    tone's own fall."""
    t, lev = level_track(x, rate, f0, synchronous=synchronous)
    peak, tp = attack_level(x, rate, f0, synchronous=synchronous)
    k = int(np.argmin(np.abs(t - (tp + after))))
    return lev[k] - peak + envelope_db_per_s * (t[k] - tp)


# --------------------------------------------------------------------------
# Attack
# --------------------------------------------------------------------------
def butterworth_highpass(x, rate, edge=5000.0, order=4, count=None):
    """Causal Butterworth high-pass (bilinear transform, cascaded biquads)
    over the first `count` samples of x, starting from rest."""
    n = len(x) if count is None else min(count, len(x))
    y = np.asarray(x[:n], dtype=np.float64)
    k = math.tan(math.pi * edge / rate)
    for i in range(order // 2):
        q = 1.0 / (2.0 * math.sin(math.pi * (2 * i + 1) / (2 * order)))
        norm = 1.0 / (1.0 + k / q + k * k)
        b0, b1, b2 = norm, -2.0 * norm, norm
        a1, a2 = 2.0 * (k * k - 1.0) * norm, (1.0 - k / q + k * k) * norm
        out = np.empty(n)
        x1 = x2 = y1 = y2 = 0.0
        for j in range(n):
            v = float(y[j])
            o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, o
            out[j] = o
        y = out
    return y


def burst_energy(x, rate, edge=5000.0, head_s=0.005, ref_s=0.1):
    """Mean power above 5 kHz (4th-order Butterworth high-pass, run from the
    start of the signal) in the first 5 ms after the onset, re the mean power
    of the note's first 100 ms (dB)."""
    s = onset(x)
    m = int(round(head_s * rate))
    hp = butterworth_highpass(x, rate, edge, count=s + m)
    head = hp[s:s + m]
    ref = x[s:s + int(round(ref_s * rate))]
    return 10.0 * math.log10(max(float(np.mean(head ** 2)), 1e-30) / float(np.mean(ref ** 2)))


def bell_onset(x, rate, key, lo=19.3, hi=19.7, periods=10):
    """The tine's bell partial, the strongest line between 19.3 and 19.7 f0,
    in a Blackman-Harris window of 10 periods from the onset, dB re H1 in the
    same window: short enough to catch the partial where it starts, long
    enough to part it from the harmonics beside it."""
    f0 = tone_f0(x, rate, key)
    s = onset(x)
    seg = x[s:s + int(round(periods / f0 * rate))]
    f, X = spectrum(seg, rate, window="bh")
    m = (f >= lo * f0) & (f <= hi * f0)
    return db(float(X[m].max()) / peak_near(f, X, f0, 0.03)[1])


# --------------------------------------------------------------------------
# Harmonics
# --------------------------------------------------------------------------
def harmonic_levels(x, rate, f0, t, kmax):
    """Amplitudes of harmonics 1..kmax in the window at t (Blackman, max(6
    periods, 20 ms)); each the peak within 0.3 f0 of k f0. None past the end."""
    seg = window_at(x, rate, t, f0)
    if seg is None:
        return None
    f, X = spectrum(seg, rate)
    out = []
    for k in range(1, kmax + 1):
        if k * f0 > 0.49 * rate:
            out.append(0.0)
            continue
        out.append(peak_near(f, X, k * f0, 0.3 / k)[1])
    return np.array(out)


def upper_harmonics(x, rate, key, t=1.0, first=12, last=30):
    """Power of harmonics 12 to 30 together re H1, at t (dB)."""
    f0 = tone_f0(x, rate, key)
    a = harmonic_levels(x, rate, f0, t, last)
    return 10.0 * math.log10(max(float(np.sum(a[first - 1:] ** 2)), 1e-30) / a[0] ** 2)


def h2_minus_h1(x, rate, key, f0=None, times=TIMES):
    """H2 - H1 in dB at each time; None where H2 is not 12 dB above the
    spectrum's floor between the harmonics (no data)."""
    f0 = f0 or tone_f0(x, rate, key)
    out = []
    for t in times:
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
