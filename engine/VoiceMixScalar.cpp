// The scalar voice-mix path: integer interpolation in 64 bits, so it takes any
// table; the floating-point work of four voices runs two lanes wide.
#include "engine/VoiceMixPaths.h"

#include "engine/ScalarVoice.h"

#include <cstdint>

namespace quillora {

namespace {

constexpr int kVoicesPerPass = 4;

// Adds the frames of one voice into the sums.
template <bool kOverdrive>
void mixOneVoice(Voice& voice, const std::int16_t* table, double drive, double* sums, int frames) {
    ScalarVoice v(voice);
    for (int f = 0; f < frames; ++f) {
        const double x = v.next<kOverdrive>(table, drive);
        sums[2 * f] += x * v.gainLeft;
        sums[2 * f + 1] += x * v.gainRight;
    }
    v.storeTo(voice);
}

// The same for four voices, with the floating-point work done two voices at a
// time in vector registers (GCC/Clang vector extension, no intrinsics); every
// lane computes exactly what the scalar kernel computes, and the sums are still
// formed voice by voice in order.
template <bool kOverdrive>
void mixFourVoices(Voice* voice, const std::int16_t* table, double drive, double* sums,
                   int frames) {
    ScalarVoice stepping[4] = {ScalarVoice(voice[0]), ScalarVoice(voice[1]), ScalarVoice(voice[2]),
                               ScalarVoice(voice[3])};
    Double2 level01 = {voice[0].level, voice[1].level};
    Double2 level23 = {voice[2].level, voice[3].level};
    const Double2 decay01 = {voice[0].levelDecay, voice[1].levelDecay};
    const Double2 decay23 = {voice[2].levelDecay, voice[3].levelDecay};
    const Double2 left01 = {voice[0].gainLeft, voice[1].gainLeft};
    const Double2 left23 = {voice[2].gainLeft, voice[3].gainLeft};
    const Double2 right01 = {voice[0].gainRight, voice[1].gainRight};
    const Double2 right23 = {voice[2].gainRight, voice[3].gainRight};
    for (int f = 0; f < frames; ++f) {
        std::int32_t v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = stepping[k].interpolate(table);
        const Double2 x01 = envelopeTwo<kOverdrive>(
            Double2{static_cast<double>(v[0]), static_cast<double>(v[1])}, level01, decay01, drive);
        const Double2 x23 = envelopeTwo<kOverdrive>(
            Double2{static_cast<double>(v[2]), static_cast<double>(v[3])}, level23, decay23, drive);
        const Double2 l01 = x01 * left01, l23 = x23 * left23;
        const Double2 r01 = x01 * right01, r23 = x23 * right23;
        double l = sums[2 * f];
        double r = sums[2 * f + 1];
        l += l01[0];
        l += l01[1];
        l += l23[0];
        l += l23[1];
        r += r01[0];
        r += r01[1];
        r += r23[0];
        r += r23[1];
        sums[2 * f] = l;
        sums[2 * f + 1] = r;
    }
    stepping[0].level = level01[0];
    stepping[1].level = level01[1];
    stepping[2].level = level23[0];
    stepping[3].level = level23[1];
    for (int k = 0; k < 4; ++k)
        stepping[k].storeTo(voice[k]);
}

void mixFour(Voice* voice, const std::int16_t* table, double drive, double* sums, int frames) {
    if (needsDrive(voice, kVoicesPerPass, drive))
        mixFourVoices<true>(voice, table, drive, sums, frames);
    else
        mixFourVoices<false>(voice, table, drive, sums, frames);
}

void mixOne(Voice& voice, const std::int16_t* table, double drive, double* sums, int frames) {
    if (needsDrive(&voice, 1, drive))
        mixOneVoice<true>(voice, table, drive, sums, frames);
    else
        mixOneVoice<false>(voice, table, drive, sums, frames);
}

} // namespace

void mixVoicesScalar(Voice* voices, int count, const std::int16_t* table, double drive,
                     double* sums, int frames) {
    int i = 0;
    for (; i + kVoicesPerPass <= count; i += kVoicesPerPass)
        mixFour(&voices[i], table, drive, sums, frames);
    for (; i < count; ++i)
        mixOne(voices[i], table, drive, sums, frames);
}

} // namespace quillora
