"""A Standard MIDI File of timed notes (and sustain pedal moves), for the
comparison scripts: one track, 960 ticks a second."""
import struct

TICKS_PER_SECOND = 960


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def write_midi(path, notes, program=0, pedal=()):
    """notes: (start s, length s, key, velocity); pedal: (time s, down)."""
    events = []
    for start, length, key, velocity in notes:
        events.append((round(start * TICKS_PER_SECOND), 1, bytes([0x90, key, velocity])))
        events.append((round((start + length) * TICKS_PER_SECOND), 0, bytes([0x80, key, 0])))
    for time, down in pedal:
        events.append((round(time * TICKS_PER_SECOND), 0, bytes([0xB0, 64, 127 if down else 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    # 120 bpm with 480 ticks a quarter: 960 ticks a second.
    track = _vlq(0) + bytes([0xFF, 0x51, 3, 0x07, 0xA1, 0x20]) + _vlq(0) + bytes([0xC0, program])
    now = 0
    for tick, _, event in events:
        track += _vlq(tick - now) + event
        now = tick
    track += _vlq(0) + bytes([0xFF, 0x2F, 0])
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_SECOND // 2))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)
