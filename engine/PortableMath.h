// e^x and x^y for the engine's coefficients, the same bits on every CPU and C
// library: plain double operations in a fixed order, with no fused
// multiply-add, no long double and no call into libm. Within one unit in the
// last place of the exact value (nearly always the correctly rounded one).
// Calls nothing; any thread, real-time safe.
#pragma once

namespace quillora {

// e^x; NaN for NaN, 0 below the smallest subnormal, +inf past the largest double.
double portableExp(double x);

// x^y for x >= 0, with std::pow's special cases there (x^0 = 1^y = 1, NaN in
// gives NaN, 0^y and inf^y by the sign of y); NaN for a negative x.
double portablePow(double x, double y);

} // namespace quillora
