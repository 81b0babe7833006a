// The voice mix four voices wide with SSE2, the x86-64 baseline.
#include "engine/VoiceMixLanes.h"

#include <emmintrin.h>

namespace quillora {

namespace {

// Supplies the 128-bit types and operations that the shared templates in lanes take as a
// parameter; mixVoicesSse2 only instantiates mixAll with them. A register holds four 32-bit
// integers but two doubles, so four voices need a lo and a hi half.
struct Sse2Lanes {
    static constexpr int kVoices = 4;
    using I32 = std::int32_t __attribute__((vector_size(16)));
    using I16 = std::int16_t __attribute__((vector_size(16)));
    using Half = std::int32_t __attribute__((vector_size(8)));
    using F64 = double __attribute__((vector_size(16)));
    static I16 mulhi(I16 a, I16 b) { return (I16)_mm_mulhi_epi16((__m128i)a, (__m128i)b); }
    // Writes four integers, 16 bytes; p needs no 16-byte alignment.
    static void store(std::int32_t* p, I32 v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), (__m128i)v);
    }
    // pshufd copies without a move first, unlike unpcklpd.
    static lanes::Pair both(F64 v, int lane) {
        // 0x44 repeats the low double, 0xEE the high one: {a, b} gives {a, a} for lane 0, {b, b}
        // otherwise.
        return (lanes::Pair)(lane == 0 ? _mm_shuffle_epi32((__m128i)v, 0x44)
                                       : _mm_shuffle_epi32((__m128i)v, 0xEE));
    }
    static void addTwoFrames(F64 lo0, F64 hi0, F64 lo1, F64 hi1, const lanes::Pair* gains,
                             double* sums) {
        lanes::addFrameOfFour<Sse2Lanes>(lo0, hi0, gains, sums);
        // Each frame takes two doubles of sums, so the second starts at sums + 2.
        lanes::addFrameOfFour<Sse2Lanes>(lo1, hi1, gains, sums + 2);
    }
    static F64 toDoubles(Half h) {
        // Loads just the 8 bytes of h; every 32-bit integer converts to double exactly.
        return (F64)_mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&h)));
    }
};

} // namespace

void mixVoicesSse2(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames) {
    lanes::mixAll<Sse2Lanes>(voices, count, table, drive, sums, frames);
}

} // namespace quillora
