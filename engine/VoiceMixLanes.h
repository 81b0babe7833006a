// The voice mix with voices side by side in vector lanes, written once for any
// lane count: each including translation unit supplies the lane types for its
// instruction set (VoiceMixSse2.cpp, VoiceMixAvx2.cpp, VoiceMixNeon.cpp).
// Every lane computes what the frame procedure computes for its voice, in the
// same order of operations, and the sums are still formed voice by voice, so
// the result is bit-identical to a frame-by-frame loop. Needs a table whose
// neighbouring values differ by at most 32767, so that interpolation fits 32
// bits.
//
// A group of Lanes::kVoices voices is rendered in chunks of kChunkFrames:
//   1. the integer state (position, fraction) stepped and wrapped per frame;
//   2. one 32-bit load per voice and frame fetches both interpolation samples;
//   3. the interpolation, in 16-bit halves of the 32-bit lanes;
//   4. envelope, overdrive and pan, added into the frame's stereo sum.
// Separate passes keep each one's state in registers.
#pragma once

#include "engine/VoiceMixPaths.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Everything here has internal linkage: the header is compiled with and
// without AVX2, and an out-of-line copy built for AVX2 must never be the one
// the linker keeps for the SSE2 path.
namespace quillora::lanes {
namespace {

constexpr int kChunkFrames = 64;

using Pair = double __attribute__((vector_size(16))); // left and right of one frame

template <typename Vector>
Vector loadVector(const void* p) {
    Vector v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename Vector>
void storeVector(void* p, Vector v) {
    std::memcpy(p, &v, sizeof v);
}

// Lanes provides kVoices and the types I32 (kVoices int32), I16 (the same bits
// as 2 kVoices int16), Half (kVoices / 2 int32) and F64 (kVoices / 2 doubles),
// and the operations mulhi(I16, I16) (the upper 16 bits of each signed 16 x
// 16-bit product), toDoubles(Half) -> F64, store(int32*, I32) (unaligned) and
// addTwoFrames(lo0, hi0, lo1, hi1, gains, sums): x times (gainLeft, gainRight)
// of all kVoices voices, for two frames, added into their sums voice by voice.
//
// Four lanes with two doubles per F64 (SSE2, NEON) share addFrameOfFour and
// supply both(F64, lane) -> that lane's value twice.
//
// Each pass is a function of its own that takes its state into locals and
// writes it back: with a call inside one loop GCC kept the recurrences in
// memory instead of registers.

template <class Lanes>
void addFrameOfFour(typename Lanes::F64 lo, typename Lanes::F64 hi, const Pair* gains,
                    double* sums) {
    Pair sum = loadVector<Pair>(sums);
    sum += Lanes::both(lo, 0) * gains[0];
    sum += Lanes::both(lo, 1) * gains[1];
    sum += Lanes::both(hi, 0) * gains[2];
    sum += Lanes::both(hi, 1) * gains[3];
    storeVector(sums, sum);
}

template <class Lanes>
struct Stepping {
    typename Lanes::I32 step, end, length, fraction, position;
};

template <class Lanes>
struct Envelope {
    typename Lanes::F64 levelLo, levelHi, decayLo, decayHi;
    Pair gains[Lanes::kVoices];
};

// Passes 1 to 3: values[f][k] becomes voice k's interpolated value at frame f.
template <class Lanes>
__attribute__((noinline)) void interpolate(Stepping<Lanes>& state, const std::int16_t* table,
                                           std::int32_t (*values)[Lanes::kVoices], int frames) {
    using I32 = typename Lanes::I32;
    using I16 = typename Lanes::I16;
    constexpr int kLanes = Lanes::kVoices;
    std::int32_t positions[kChunkFrames][kLanes];
    std::int32_t fractions[kChunkFrames][kLanes];

    const I32 step = state.step, end = state.end, length = state.length;
    I32 frac = state.fraction, pos = state.position;
#pragma GCC unroll 2
    for (int f = 0; f < frames; ++f) {
        frac += step;
        pos += frac >> 16;
        frac &= 0xFFFF;
        pos -= (pos > end) & length;
        Lanes::store(positions[f], pos);
        Lanes::store(fractions[f], frac);
    }
    state.fraction = frac;
    state.position = pos;

    // Plain loads one by one: a vectorised form (lane extracts and inserts, or
    // a gather instruction) is slower, so the empty asm keeps the compiler
    // from making one.
#pragma GCC unroll 2
    for (int f = 0; f < frames; ++f) {
        for (int k = 0; k < kLanes; ++k) {
            std::int32_t pair;
            std::memcpy(&pair, table + static_cast<std::uint32_t>(positions[f][k]), sizeof pair);
            asm("" : "+r"(pair));
            values[f][k] = pair;
        }
    }

    // With a = table[position] in the lower half of each lane and b above:
    // v = a + floor((b - a) f / 65536). The signed high half of (b - a) times
    // f read as int16 is short by (b - a) exactly when f >= 32768.
#pragma GCC unroll 2
    for (int f = 0; f < frames; ++f) {
        const I32 pair = loadVector<I32>(values[f]);
        const I32 a = pair << 16;
        const I16 difference = (I16)pair - (I16)a;
        const I16 weight = (I16)(loadVector<I32>(fractions[f]) << 16);
        const I16 product = Lanes::mulhi(difference, weight) + ((weight >> 15) & difference);
        Lanes::store(values[f], (I32)((I16)a + product) >> 16);
    }
}

// Pass 4: envelope, overdrive and pan of every voice, added into the frame's
// sums in voice order.
template <class Lanes, bool kOverdrive, bool kFullGroup>
__attribute__((noinline)) void envelopeAndSum(Envelope<Lanes>& state, int voices, double drive,
                                              const std::int32_t (*values)[Lanes::kVoices],
                                              double* sums, int frames) {
    using F64 = typename Lanes::F64;
    using Half = typename Lanes::Half;
    constexpr int kLanes = Lanes::kVoices;
    constexpr int kHalf = kLanes / 2;
    if constexpr (kFullGroup)
        voices = kLanes;
    const F64 scale = F64{} + 1.0 / 32768.0;
    const F64 driveLanes = F64{} + drive;
    const F64 zero = F64{};
    const F64 decayLo = state.decayLo, decayHi = state.decayHi;
    F64 levelLo = state.levelLo, levelHi = state.levelHi;

    const auto envelope = [&](F64 x, F64& level, F64 decay) {
        x = x * level * scale;
        level = level * decay;
        if constexpr (kOverdrive) {
            F64 driven = x - driveLanes * x * x;
            const F64 floor = -level;
            driven = driven < floor ? floor : driven;
            x = x > zero ? driven : x;
        }
        return x;
    };
    const auto frameValues = [&](int f, F64& lo, F64& hi) {
        lo = envelope(Lanes::toDoubles(loadVector<Half>(values[f])), levelLo, decayLo);
        hi = envelope(Lanes::toDoubles(loadVector<Half>(values[f] + kHalf)), levelHi, decayHi);
    };
    int f = 0;
    if constexpr (kFullGroup) {
        for (; f + 2 <= frames; f += 2) {
            F64 lo0, hi0, lo1, hi1;
            frameValues(f, lo0, hi0);
            frameValues(f + 1, lo1, hi1);
            Lanes::addTwoFrames(lo0, hi0, lo1, hi1, state.gains, sums + 2 * f);
        }
    }
    for (; f < frames; ++f) {
        F64 lo, hi;
        frameValues(f, lo, hi);
        double x[kLanes];
        storeVector(x, lo);
        storeVector(x + kHalf, hi);
        Pair sum = loadVector<Pair>(sums + 2 * f);
        for (int k = 0; k < voices; ++k)
            sum += Pair{x[k], x[k]} * state.gains[k];
        storeVector(sums + 2 * f, sum);
    }
    state.levelLo = levelLo;
    state.levelHi = levelHi;
}

template <class Lanes, bool kOverdrive, bool kFullGroup>
void mixGroup(Voice* voice, int count, const std::int16_t* table, double drive, double* sums,
              int frames) {
    using I32 = typename Lanes::I32;
    using F64 = typename Lanes::F64;
    constexpr int kLanes = Lanes::kVoices;
    constexpr int kHalf = kLanes / 2;
    const int voices = kFullGroup ? kLanes : count;

    // Lanes beyond the voices stay silent: no step, level 0, gains 0, reading
    // table[0] and table[1]; their products are never added.
    std::int32_t increment[kLanes] = {}, fraction[kLanes] = {}, position[kLanes] = {},
                 loopEnd[kLanes] = {}, loopLength[kLanes] = {};
    double level[kLanes] = {}, levelDecay[kLanes] = {};
    Envelope<Lanes> envelope{};
    for (int k = 0; k < voices; ++k) {
        increment[k] = voice[k].increment;
        fraction[k] = voice[k].fraction;
        position[k] = voice[k].position;
        loopEnd[k] = voice[k].loopEnd;
        loopLength[k] = voice[k].loopLength;
        level[k] = voice[k].level;
        levelDecay[k] = voice[k].levelDecay;
        envelope.gains[k] = Pair{voice[k].gainLeft, voice[k].gainRight};
    }
    Stepping<Lanes> stepping{loadVector<I32>(increment), loadVector<I32>(loopEnd),
                             loadVector<I32>(loopLength), loadVector<I32>(fraction),
                             loadVector<I32>(position)};
    envelope.levelLo = loadVector<F64>(level);
    envelope.levelHi = loadVector<F64>(level + kHalf);
    envelope.decayLo = loadVector<F64>(levelDecay);
    envelope.decayHi = loadVector<F64>(levelDecay + kHalf);

    std::int32_t values[kChunkFrames][kLanes];
    for (int done = 0; done < frames; done += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - done);
        interpolate(stepping, table, values, n);
        envelopeAndSum<Lanes, kOverdrive, kFullGroup>(envelope, voices, drive, values,
                                                      sums + 2 * done, n);
    }

    storeVector(position, stepping.position);
    storeVector(fraction, stepping.fraction);
    storeVector(level, envelope.levelLo);
    storeVector(level + kHalf, envelope.levelHi);
    for (int k = 0; k < voices; ++k) {
        voice[k].position = position[k];
        voice[k].fraction = fraction[k];
        voice[k].level = level[k];
    }
}

template <class Lanes>
void mixAll(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
            int frames) {
    constexpr int kLanes = Lanes::kVoices;
    for (int i = 0; i < count; i += kLanes) {
        const int group = std::min(kLanes, count - i);
        const bool overdrive = needsDrive(voices + i, group, drive);
        if (group == kLanes) {
            if (overdrive)
                mixGroup<Lanes, true, true>(voices + i, group, table, drive, sums, frames);
            else
                mixGroup<Lanes, false, true>(voices + i, group, table, drive, sums, frames);
        } else {
            if (overdrive)
                mixGroup<Lanes, true, false>(voices + i, group, table, drive, sums, frames);
            else
                mixGroup<Lanes, false, false>(voices + i, group, table, drive, sums, frames);
        }
    }
}

} // namespace
} // namespace quillora::lanes
