// The voice mix four voices wide with NEON, which every ARMv8-A CPU has.
// Built for 64-bit ARM only. No fused multiply-add: contraction stays off, so
// every product is rounded before its sum, as on the other paths.
#include "engine/VoiceMixLanes.h"

#include <arm_neon.h>

namespace quillora {

namespace {

struct NeonLanes {
    static constexpr int kVoices = 4;
    using I32 = std::int32_t __attribute__((vector_size(16)));
    using I16 = std::int16_t __attribute__((vector_size(16)));
    using Half = std::int32_t __attribute__((vector_size(8)));
    using F64 = double __attribute__((vector_size(16)));
    // The full 32-bit products, then their upper halves (the odd 16-bit
    // elements in little-endian order).
    static I16 mulhi(I16 a, I16 b) {
        const int16x8_t x = (int16x8_t)a, y = (int16x8_t)b;
        const int32x4_t lo = vmull_s16(vget_low_s16(x), vget_low_s16(y));
        const int32x4_t hi = vmull_high_s16(x, y);
        return (I16)vuzp2q_s16(vreinterpretq_s16_s32(lo), vreinterpretq_s16_s32(hi));
    }
    static void store(std::int32_t* p, I32 v) { vst1q_s32(p, (int32x4_t)v); }
    static lanes::Pair both(F64 v, int lane) {
        return (lanes::Pair)(lane == 0 ? vdupq_laneq_f64((float64x2_t)v, 0)
                                       : vdupq_laneq_f64((float64x2_t)v, 1));
    }
    static void addTwoFrames(F64 lo0, F64 hi0, F64 lo1, F64 hi1, const lanes::Pair* gains,
                             double* sums) {
        lanes::addFrameOfFour<NeonLanes>(lo0, hi0, gains, sums);
        lanes::addFrameOfFour<NeonLanes>(lo1, hi1, gains, sums + 2);
    }
    // Through 64-bit integers: every int32 is exact as a double.
    static F64 toDoubles(Half h) { return (F64)vcvtq_f64_s64(vmovl_s32((int32x2_t)h)); }
};

} // namespace

void mixVoicesNeon(Voice* voices, int count, const std::int16_t* table, double drive, double* sums,
                   int frames) {
    lanes::mixAll<NeonLanes>(voices, count, table, drive, sums, frames);
}

} // namespace quillora
