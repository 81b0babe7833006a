/*
 * Renders one frame at a time in plain scalar code, with double precision for the mix and integers
 * for the sample position. The outer loop cuts the block at the queued events, calls renderFrame
 * for the stretch between them and starts each note exactly on its frame. Voices, filters, LFO and
 * smoothers live in the engine state and carry over to the next call, so calls must follow in
 * playing order.
 */
#include "support/ReferenceRenderer.h"

#include <cmath>

namespace quillora::test {

namespace {

double smootherStep(Smoother& s, double target) {
    // A pending snap jumps to the target once; later steps glide towards it.
    if (s.snap) {
        s.value = target;
        s.snap = false;
    } else {
        s.value = target * s.inputGain + s.coeff * s.value;
    }
    return s.value;
}

template <typename Sample>
void renderFrame(EngineState& e, Sample* left, Sample* right, ReferenceTrace* trace) {
    double l = 0.0;
    double r = 0.0;
    for (int i = 0; i < e.activeVoices; ++i) {
        Voice& v = e.voices[i];
        v.fraction += v.increment;
        // The fraction holds 16 bits and its overflow moves the position: 0xC000 plus a step of
        // 0x8000 is 0x14000, one sample on with 0x4000 left.
        v.position += v.fraction >> 16;
        v.fraction &= 0xFFFF;
        if (v.position > v.loopEnd)
            v.position -= v.loopLength;
        const std::int64_t a = e.samples[v.position];
        const std::int64_t b = e.samples[v.position + 1];
        // The shift rounds down, not towards zero: halfway between 0 and -1 gives -1.
        const std::int64_t value = a + (((b - a) * v.fraction) >> 16);
        double x = static_cast<double>(value) * v.level * (1.0 / 32768.0);
        // Decays after scaling x but before the clamp below, which therefore uses the new level.
        v.level = v.level * v.levelDecay;
        if (x > 0.0) {
            // Only positive values are bent. With x = 0.5 and drive = 8 the result is -1.5, which
            // a level of 0.9 limits to -0.9.
            x = x - e.drive * x * x;
            if (x < -v.level) {
                x = -v.level;
                if (trace)
                    ++trace->overdriveClamps;
            }
        }
        l += x * v.gainLeft;
        r += x * v.gainRight;
    }
    e.trebleLowLeft = (l - e.trebleLowLeft) * e.trebleCoeff + e.trebleLowLeft;
    e.trebleLowRight = (r - e.trebleLowRight) * e.trebleCoeff + e.trebleLowRight;
    const double t = smootherStep(*e.trebleSmoother, e.trebleGain);
    // What the low-pass leaves over is the treble, added back in proportion to t.
    l += (l - e.trebleLowLeft) * t;
    r += (r - e.trebleLowRight) * t;
    e.lfoSin = e.lfoStep * e.lfoCos + e.lfoSin;
    // Uses the sine just updated; with the old one the oscillation would grow from frame to frame.
    e.lfoCos = e.lfoCos - e.lfoStep * e.lfoSin;
    l += l * e.modDepthLeft * e.lfoCos;
    r += r * e.modDepthRight * e.lfoCos;
    const double g = smootherStep(*e.volumeSmoother, e.masterGain);
    *left = static_cast<Sample>(g * l);
    *right = static_cast<Sample>(g * r);
}

template <typename Sample>
void render(EngineState& e, const Program& program, Sample* left, Sample* right, std::int32_t n,
            ReferenceTrace* trace) {
    // Without smoothers the block is silent, and its events are dropped rather than left for the
    // next call.
    if (!e.trebleSmoother || !e.volumeSmoother) {
        for (std::int32_t i = 0; i < n; ++i)
            left[i] = right[i] = 0;
        e.queuedEvents = 0;
        e.pendingEvents[0] = kEventEndMark;
        return;
    }
    if (n > 0) {
        std::int32_t p = 0;
        const std::int32_t* event = e.pendingEvents.data();
        for (;;) {
            // Events are triples starting with their frame. For n = 64 and an event at 10, frames
            // 0 to 9 are rendered, the note starts, then 10 to 63 follow. An event at n or later
            // is not played.
            const std::int32_t s = event[0] < n ? event[0] : n;
            for (; p < s; ++p)
                renderFrame(e, left + p, right + p, trace);
            if (p >= n)
                break;
            if (e.activeVoices == 0 && program.value(kModAmt) > 0.5f) {
                e.lfoSin = -0.7071;
                e.lfoCos = 0.7071;
            }
            e.playNote(event[1], event[2], program);
            event += 3;
        }
    }
    // Flushes tiny remainders to zero, so decaying filters do not linger in slow denormal numbers.
    if (std::fabs(e.trebleLowLeft) < 1e-10)
        e.trebleLowLeft = 0.0;
    if (std::fabs(e.trebleLowRight) < 1e-10)
        e.trebleLowRight = 0.0;
    if (std::fabs(e.trebleSmoother->value) < 1e-30)
        e.trebleSmoother->value = 0.0;
    if (std::fabs(e.volumeSmoother->value) < 1e-30)
        e.volumeSmoother->value = 0.0;
    for (int i = 0; i < e.activeVoices; ++i) {
        if (e.voices[i].level < 1e-4) {
            --e.activeVoices;
            // The last active voice fills the gap, which keeps the active ones at the front but
            // not in order.
            e.voices[i] = e.voices[e.activeVoices];
        }
    }
    e.queuedEvents = 0;
    e.pendingEvents[0] = kEventEndMark;
    e.publishedActiveVoices.store(e.activeVoices);
}

} // namespace

void referenceRender(EngineState& engine, const Program& program, float* left, float* right,
                     std::int32_t n, ReferenceTrace* trace) {
    render(engine, program, left, right, n, trace);
}

void referenceRender(EngineState& engine, const Program& program, double* left, double* right,
                     std::int32_t n, ReferenceTrace* trace) {
    render(engine, program, left, right, n, trace);
}

} // namespace quillora::test
