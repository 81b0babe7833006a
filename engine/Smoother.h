// One-pole glide with a 40 ms constant, for treble and master gain. Owned by
// the engine between start and stop. Calls only portableExp.
#pragma once

#include "engine/PortableMath.h"

#include <bit>
#include <cstdint>

namespace quillora {

struct Smoother {
    double coeff = 0.0;
    double inputGain = 1.0;
    double value = 0.0;
    bool snap = true;

    // A sample rate that would make the glide grow or give NaN (zero,
    // negative, NaN) is limited so that coeff stays within 0..1. Any thread.
    static Smoother create(float sampleRate) {
        Smoother s;
        double c =
            portableExp(-6.283185307179586 / (static_cast<double>(sampleRate) * 40.0 * 0.001));
        if (!(c >= 0.0))
            c = 0.0;
        if (c > 1.0)
            c = 1.0;
        s.coeff = c;
        s.inputGain = 1.0 - c;
        return s;
    }

    // Whether a step towards target would return the value it has, bit for
    // bit, so that every later one does too and the steps may be left out.
    // Never for NaN. Any thread.
    bool settled(double target) const {
        const double next = target * inputGain + coeff * value;
        return !snap && next == value &&
               std::bit_cast<std::uint64_t>(next) == std::bit_cast<std::uint64_t>(value);
    }

    // Audio thread, once per frame.
    double step(double target) {
        if (snap) {
            value = target;
            snap = false;
        } else {
            value = target * inputGain + coeff * value;
        }
        return value;
    }
};

} // namespace quillora
