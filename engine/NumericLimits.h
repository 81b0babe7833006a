// Conversions that keep hostile values defined: NaN never reaches an integer
// conversion or a coefficient, and magnitudes stay where later stages cannot
// overflow. Calls nothing; any thread.
#pragma once

#include "engine/Limits.h"

#include <cmath>

namespace quillora {

// NaN becomes 0; anything else is limited to -bound..bound.
inline double limitMagnitude(double x, double bound) {
    if (std::isnan(x))
        return 0.0;
    return x > bound ? bound : (x < -bound ? -bound : x);
}

// trunc toward zero into lo..hi; NaN counts as 0.
inline int truncLimited(double x, int lo, int hi) {
    if (std::isnan(x))
        x = 0.0;
    if (x >= hi)
        return hi;
    if (x <= lo)
        return lo;
    return static_cast<int>(x);
}

// trunc toward zero, kept within the 32-bit range.
inline int truncToInt32(double x) {
    return truncLimited(x, -2147483647 - 1, 2147483647);
}

// The host's rate when it is positive and finite, else a conventional one.
inline float usableSampleRate(float rate) {
    return (rate > 0.0f && std::isfinite(rate)) ? rate : kFallbackSampleRate;
}

} // namespace quillora
