// One sounding note. Positions are fixed point with 16 fractional bits.
#pragma once

#include <cstdint>

namespace quillora {

struct Voice {
    std::int32_t increment = 0;  // step per output frame, 65536 = one sample
    std::int32_t fraction = 0;   // low 16 bits of the playback position
    std::int32_t position = 0;   // index into the sample table
    std::int32_t loopEnd = 0;    // lastSample - 1; wraps once position is greater
    std::int32_t loopLength = 0; // jump back at the wrap
    double level = 0.0;
    double levelDecay = 0.99;
    double gainLeft = 0.0;
    double gainRight = 0.0;
    std::int32_t note = 0; // key, or kHeldNote once released under the pedal
};

inline constexpr std::int32_t kHeldNote = 128;

} // namespace quillora
