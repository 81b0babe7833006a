// The voice mix eight voices wide with AVX2. The only file compiled with
// -mavx2 (and without FMA); called only where the CPU has AVX2.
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
    template <int kLane>
    static lanes::Pair both(F64 v) {
        return lanes::Pair{v[kLane], v[kLane]};
    }
    static F64 toDoubles(Half h) { return (F64)_mm256_cvtepi32_pd((__m128i)h); }
};

} // namespace

void mixVoicesAvx2(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames) {
    lanes::mixAll<Avx2Lanes>(voices, count, table, drive, sums, frames);
}

} // namespace quillora
