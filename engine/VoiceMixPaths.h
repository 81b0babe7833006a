// The entries of the voice-mix paths behind mixVoices (VoiceMix.h), each in its
// own translation unit so that the AVX2 one alone is compiled for AVX2. Only
// the architecture's own vector paths are built. Same contract as mixVoices.
#pragma once

#include "engine/Voice.h"

#include <cstdint>

namespace quillora {

void mixVoicesScalar(Voice* voices, int count, const std::int16_t* table, double drive,
                     double* sums, int frames);
void mixVoicesSse2(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames);
void mixVoicesAvx2(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames);
void mixVoicesNeon(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames);

namespace {

// Without drive and with non-negative levels and decays the overdrive changes
// nothing (x - 0 x x is x, and x > 0 is never below -level), so a path may
// leave it out. Internal linkage, as it is compiled with and without AVX2.
inline bool needsDrive(const Voice* voice, int count, double drive) {
    bool needed = drive != 0.0;
    for (int k = 0; k < count; ++k)
        needed = needed || !(voice[k].level >= 0.0) || !(voice[k].levelDecay >= 0.0);
    return needed;
}

} // namespace

} // namespace quillora
