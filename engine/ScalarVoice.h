// One voice's part of the frame procedure in scalar arithmetic, its running
// state in locals: the scalar voice mix and the renderer's frame-by-frame mix
// of a few voices share it. Calls nothing.
#pragma once

#include "engine/Voice.h"

#include <algorithm>
#include <cstdint>

namespace quillora {

// Position and fraction run as one 64-bit phase (position << 16 | fraction):
// adding the increment carries the fraction's overflow into the position,
// exactly as "fraction += increment; position += fraction >> 16; keep 16 bits"
// does for the non-negative increments that playNote sets. Interpolation is in
// 64 bits, so any table will do.
struct ScalarVoice {
    std::int64_t phase, increment, wrapAt, jump;
    double level, levelDecay, gainLeft, gainRight;

    ScalarVoice() = default;
    explicit ScalarVoice(const Voice& v)
        : phase((static_cast<std::int64_t>(v.position) << 16) | v.fraction), increment(v.increment),
          wrapAt((static_cast<std::int64_t>(v.loopEnd) + 1) << 16),
          jump(static_cast<std::int64_t>(v.loopLength) << 16), level(v.level),
          levelDecay(v.levelDecay), gainLeft(v.gainLeft), gainRight(v.gainRight) {}

    // Writes back what a frame changes.
    void storeTo(Voice& v) const {
        v.position = static_cast<std::int32_t>(phase >> 16);
        v.fraction = static_cast<std::int32_t>(phase & 0xFFFF);
        v.level = level;
    }

    // Advances one frame and returns the interpolated table value.
    std::int32_t interpolate(const std::int16_t* table) {
        phase += increment;
        if (phase >= wrapAt)
            phase -= jump;
        const std::int64_t position = phase >> 16;
        const std::int64_t fraction = phase & 0xFFFF;
        const std::int64_t a = table[position];
        const std::int64_t b = table[position + 1];
        return static_cast<std::int32_t>(a + (((b - a) * fraction) >> 16));
    }

    // The whole frame for this voice: interpolation, envelope and overdrive.
    template <bool kOverdrive>
    double next(const std::int16_t* table, double drive) {
        double x = interpolate(table) * level * (1.0 / 32768.0);
        level *= levelDecay;
        if constexpr (kOverdrive) {
            // Selects instead of branching, since the sign of x is
            // unpredictable: "if x > 0: x -= drive x x, not below -level".
            const double driven = std::max(x - drive * x * x, -level);
            x = x > 0.0 ? driven : x;
        }
        return x;
    }
};

// Two voices' floating-point work side by side (GCC/Clang vector extension, no
// intrinsics): their interpolated values in v, levels and decays lane by lane.
// Each lane computes exactly what ScalarVoice::next computes.
using Double2 = double __attribute__((vector_size(16)));

template <bool kOverdrive>
Double2 envelopeTwo(Double2 v, Double2& level, Double2 decay, double drive) {
    Double2 x = v * level * (1.0 / 32768.0);
    level = level * decay;
    if constexpr (kOverdrive) {
        Double2 driven = x - drive * x * x;
        const Double2 floor = -level;
        driven = driven < floor ? floor : driven;
        x = x > Double2{} ? driven : x;
    }
    return x;
}

} // namespace quillora
