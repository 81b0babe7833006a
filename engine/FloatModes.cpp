#include "engine/FloatModes.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace quillora {

namespace {

#if defined(__x86_64__)
// Every exception masked, round to nearest, FTZ and DAZ off; the low six bits
// are sticky exception flags, not modes.
constexpr std::uint64_t kDefaultModes = 0x1F80;
constexpr std::uint64_t kModeBits = 0xFFC0;
#elif defined(__aarch64__)
constexpr std::uint64_t kDefaultModes = 0;
constexpr std::uint64_t kModeBits = ~std::uint64_t{0};
#else
constexpr std::uint64_t kDefaultModes = 0;
constexpr std::uint64_t kModeBits = 0;
#endif

} // namespace

#if defined(__x86_64__)
const std::uint64_t kFlushSubnormalModes = 0x8040; // FTZ | DAZ
#elif defined(__aarch64__)
const std::uint64_t kFlushSubnormalModes = std::uint64_t{1} << 24; // FZ
#else
const std::uint64_t kFlushSubnormalModes = 0;
#endif

std::uint64_t floatModes() {
#if defined(__x86_64__)
    return _mm_getcsr();
#elif defined(__aarch64__)
    std::uint64_t modes;
    asm volatile("mrs %0, fpcr" : "=r"(modes));
    return modes;
#else
    return kDefaultModes;
#endif
}

void setFloatModes(std::uint64_t modes) {
#if defined(__x86_64__)
    _mm_setcsr(static_cast<unsigned>(modes));
#elif defined(__aarch64__)
    asm volatile("msr fpcr, %0" : : "r"(modes));
#else
    (void)modes;
#endif
}

DefaultFloatModes::DefaultFloatModes() : found_(floatModes()) {
    // Writing the register costs more than reading it: only when it differs.
    if ((found_ & kModeBits) != kDefaultModes)
        setFloatModes(kDefaultModes);
}

DefaultFloatModes::~DefaultFloatModes() {
    if ((found_ & kModeBits) != kDefaultModes)
        setFloatModes(found_);
}

} // namespace quillora
