// The voice mix eight voices wide with AVX2. The only file compiled with
// -mavx2 (and without FMA); called only where the CPU has AVX2. Calls the
// scalar kernel for a short last group.
#include "engine/VoiceMixLanes.h"

#include <immintrin.h>

namespace quillora {

namespace {

struct Avx2Lanes {
    static constexpr int kVoices = 8;
    using I32 = std::int32_t __attribute__((vector_size(32)));
    using I16 = std::int16_t __attribute__((vector_size(32)));
    using Half = std::int32_t __attribute__((vector_size(16)));
    using F64 = double __attribute__((vector_size(32)));
    static I16 mulhi(I16 a, I16 b) { return (I16)_mm256_mulhi_epi16((__m256i)a, (__m256i)b); }
    static void store(std::int32_t* p, I32 v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), (__m256i)v);
    }
    // The sums of frames f and f + 1 are one register (left, right, left,
    // right); each voice's two values are spread to match and multiplied by
    // its gains loaded twice.
    static void addTwoFrames(F64 lo0, F64 hi0, F64 lo1, F64 hi1, const lanes::Pair* gains,
                             double* sums) {
        __m256d sum = _mm256_loadu_pd(sums);
        const auto add = [&](F64 frame0, F64 frame1, const lanes::Pair* g) {
            const __m256d even = _mm256_unpacklo_pd((__m256d)frame0, (__m256d)frame1);
            const __m256d odd = _mm256_unpackhi_pd((__m256d)frame0, (__m256d)frame1);
            const auto gain = [&](int k) {
                return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(&g[k]));
            };
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_permute4x64_pd(even, 0x50), gain(0)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_permute4x64_pd(odd, 0x50), gain(1)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_permute4x64_pd(even, 0xFA), gain(2)));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_permute4x64_pd(odd, 0xFA), gain(3)));
        };
        add(lo0, lo1, gains);
        add(hi0, hi1, gains + 4);
        _mm256_storeu_pd(sums, sum);
    }
    static F64 toDoubles(Half h) { return (F64)_mm256_cvtepi32_pd((__m128i)h); }
};

} // namespace

// A last group of at most five voices goes to the scalar kernel, which
// mixes so few faster than eight lanes with three or more of them empty.
void mixVoicesAvx2(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames) {
    constexpr int kScalarRest = 5;
    const int rest = count % Avx2Lanes::kVoices;
    const int wide = rest <= kScalarRest ? count - rest : count;
    lanes::mixAll<Avx2Lanes>(voices, wide, table, drive, sums, frames);
    if (wide < count)
        mixVoicesScalar(voices + wide, count - wide, table, drive, sums, frames);
}

} // namespace quillora
