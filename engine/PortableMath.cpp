// e^x by steps of ln2/32 and a polynomial of the rest, x^y as e^(y log x) with
// log x and the product carried in two doubles. The tables are generated
// (tools/mathgen/mathgen.py) with every entry split into a rounded value and
// its remainder, so that the result is rounded once, at the end.
#include "engine/PortableMath.h"

#include "engine/PortableMathTables.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Every operation must round to double, never to a wider format.
static_assert(FLT_EVAL_METHOD == 0);
static_assert(std::numeric_limits<double>::is_iec559);

namespace quillora {

namespace {

using namespace portable_math;

struct Wide {
    double hi, lo; // hi + lo, |lo| well below an ulp of hi
};

// a + b exactly (Knuth).
Wide twoSum(double a, double b) {
    const double s = a + b;
    const double bPart = s - a;
    return {s, (a - (s - bPart)) + (b - bPart)};
}

// a + b exactly, for |a| >= |b|.
Wide fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly (Dekker, halves of 26 bits), for |a|, |b| below 2^995.
Wide twoProduct(double a, double b) {
    const auto split = [](double v, double& hi, double& lo) {
        const double c = 134217729.0 * v; // 2^27 + 1
        hi = c - (c - v);
        lo = v - hi;
    };
    double aHi, aLo, bHi, bLo;
    split(a, aHi, aLo);
    split(b, bHi, bLo);
    const double p = a * b;
    return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

// The nearest integer, as a double, for |v| < 2^51.
double nearestInteger(double v) {
    constexpr double kShifter = 0x1.8p52;
    return (v + kShifter) - kShifter;
}

// 2^k for -1022 <= k <= 1023.
double powerOfTwo(int k) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// e^(hi + lo), lo a small correction of hi.
double expWide(double hi, double lo) {
    if (std::isnan(hi))
        return hi;
    if (hi > 710.0)
        return std::numeric_limits<double>::infinity();
    if (hi < -746.0)
        return 0.0;
    // hi + lo = n ln2/32 + r + c, |r| <= ln2/64.
    const double n = nearestInteger(hi * kStepsPerUnit);
    const double rHi = hi - n * kExpStepHi; // exact: n has at most 16 bits
    const double rLo = n * kExpStepLo - lo;
    const double r = rHi - rLo;
    const double c = (rHi - r) - rLo;
    // e^(r + c) - 1; the Taylor terms past r^7 are below 2^-66.
    const double p =
        r +
        r * r *
            (1.0 / 2 +
             r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 + r * (1.0 / 5040))))));
    const double q = p + (c + c * p);
    const int steps = static_cast<int>(n);
    const TableEntry& t = kExp2Table[steps & (kExpSteps - 1)];
    const double y = t.hi + (t.lo + t.hi * q); // in [0.98, 2)
    const int k = steps >> 5;                  // floor(n / 32)
    static_assert(kExpSteps == 32);
    if (k < -1021) // a subnormal result: rounded once, by the last product
        return (y * powerOfTwo(k + 64)) * 0x1p-64;
    if (k > 1023)
        return (y * powerOfTwo(1023)) * 2.0;
    return y * powerOfTwo(k);
}

// log x for a finite x > 0.
Wide logWide(double x) {
    int e = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        e = -54;
    }
    const auto bits = std::bit_cast<std::uint64_t>(x);
    e += static_cast<int>(bits >> 52) - 1023;
    constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
    double f = std::bit_cast<double>((bits & kMantissa) | (std::uint64_t{1023} << 52));
    if (f > 0x1.6a09e667f3bcdp+0) { // f in [sqrt(1/2), sqrt(2)]
        f *= 0.5;
        ++e;
    }
    // f = c (1 + u) with c = 1 + j/32 its nearest table point, and
    // log(1 + u) = 2 atanh(s) = 2 (s + s^3/3 + ...), s = (f - c) / (f + c).
    const double j = nearestInteger((f - 1.0) * 32.0);
    const double c = 1.0 + j / 32.0;
    const double num = f - c; // exact: f and c are within a factor 2
    const Wide den = twoSum(f, c);
    const double sHi = num / den.hi;
    const Wide back = twoProduct(sHi, den.hi);
    const double sLo = (((num - back.hi) - back.lo) - sHi * den.lo) / den.hi;
    const double s2 = sHi * sHi;
    // |s| < 0.012: the terms past s^9 are below 2^-72.
    const double tail =
        2.0 * sHi * s2 * (1.0 / 3 + s2 * (1.0 / 5 + s2 * (1.0 / 7 + s2 * (1.0 / 9))));
    const TableEntry& logC = kLogTable[static_cast<int>(j) - kLogFirst];
    const Wide a = twoSum(e * kLn2Hi, logC.hi); // e * kLn2Hi is exact
    const Wide b = twoSum(a.hi, 2.0 * sHi);
    const double rest = a.lo + b.lo + (((e * kLn2Lo + logC.lo) + 2.0 * sLo) + tail);
    return fastTwoSum(b.hi, rest);
}

} // namespace

double portableExp(double x) {
    return expWide(x, 0.0);
}

double portablePow(double x, double y) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (y == 0.0 || x == 1.0)
        return 1.0;
    if (std::isnan(x) || std::isnan(y))
        return x + y;
    if (x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0)
        return y > 0.0 ? 0.0 : kInfinity;
    if (std::isinf(x))
        return y > 0.0 ? kInfinity : 0.0;
    const bool grows = (x > 1.0) == (y > 0.0);
    // |log x| >= 2^-53 here, so such a y over- or underflows whatever x is.
    if (std::fabs(y) > 0x1p900)
        return grows ? kInfinity : 0.0;
    const Wide l = logWide(x);
    const Wide p = twoProduct(y, l.hi);
    return expWide(p.hi, p.lo + y * l.lo);
}

} // namespace quillora
