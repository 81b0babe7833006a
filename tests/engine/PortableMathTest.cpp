#include "engine/PortableMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace quillora {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Steps between two doubles along the line of all doubles; 0 for equal values
// (either zero) and for two NaNs, the largest count for a NaN against a number.
std::uint64_t ulpsApart(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<std::uint64_t>::max();
    if (a == b)
        return 0;
    const auto line = [](double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
        return bits & kSign ? kSign - (bits & ~kSign) : kSign + bits;
    };
    const std::uint64_t x = line(a), y = line(b);
    return x > y ? x - y : y - x;
}

// How far ours is from the C library's over many arguments.
struct Agreement {
    long count = 0;
    long differing = 0;
    std::uint64_t worst = 0;
    std::string worstAt;

    void add(double ours, double system, const std::string& at) {
        ++count;
        const std::uint64_t d = ulpsApart(ours, system);
        differing += d != 0;
        if (d > worst) {
            worst = d;
            worstAt = at;
        }
    }
    void expectWithinOneUlp(const char* what) const {
        std::printf("%-44s %8ld arguments, %5ld differ by 1 ulp, worst %llu\n", what, count,
                    differing, static_cast<unsigned long long>(worst));
        EXPECT_LE(worst, 1u) << what << ": worst at " << worstAt;
    }
};

std::string args(double x, double y = kNaN) {
    char text[80];
    if (std::isnan(y))
        std::snprintf(text, sizeof text, "x = %a", x);
    else
        std::snprintf(text, sizeof text, "x = %a, y = %a", x, y);
    return text;
}

void compareExp(Agreement& a, double x) {
    a.add(portableExp(x), std::exp(x), args(x));
}

void comparePow(Agreement& a, double x, double y) {
    a.add(portablePow(x, y), std::pow(x, y), args(x, y));
}

// The arguments the engine's coefficients take for musical settings and sample
// rates from 8 kHz to 768 kHz, each range swept evenly and at random.
TEST(PortableMath, ExpIsWithinOneUlpOfTheSystemsOverTheEnginesRanges) {
    struct Range {
        const char* what;
        double lo, hi;
    };
    const Range ranges[] = {
        {"treble filter coefficient", -14000.0 / 8000.0, -5000.0 / 768000.0},
        {"LFO rate (Mod Rate 0..1)", -2.61, 6.22 - 2.61},
        {"pitch ratio (keys 0..127, detune, tuning)", -140.0 * 0.05776226505,
         140.0 * 0.05776226505},
        {"level above key 60", -0.67, 0.0},
        {"decay and release rates", -3.5, 7.5},
        {"decay factor per frame", -std::exp(7.5) / 8000.0, 0.0},
        {"smoother coefficient", -6.283185307179586 / (8000.0 * 0.04), 0.0},
    };
    std::mt19937_64 random(21);
    for (const Range& r : ranges) {
        Agreement a;
        constexpr int kSteps = 20000;
        for (int i = 0; i <= kSteps; ++i)
            compareExp(a, r.lo + (r.hi - r.lo) * i / kSteps);
        std::uniform_real_distribution<double> pick(r.lo, r.hi);
        for (int i = 0; i < kSteps; ++i)
            compareExp(a, pick(random));
        a.expectWithinOneUlp(r.what);
    }
}

// The note level's velocity^exponent: every velocity at Vel Sens 0..1 in fine
// steps, and the documented exponents exactly.
TEST(PortableMath, PowIsWithinOneUlpOfTheSystemsForEveryVelocityAndExponent) {
    Agreement a;
    for (int velocity = 1; velocity <= 127; ++velocity) {
        const double base = velocity * 0.0078;
        for (int i = 0; i <= 2048; ++i)
            comparePow(a, base, 0.25 + 2.75 * i / 2048);
        for (double exponent : {0.25, 1.5, 2.0, 3.0})
            comparePow(a, base, exponent);
    }
    a.expectWithinOneUlp("velocity^exponent");
}

// Everywhere the results are finite and not zero, by value and by bit pattern.
TEST(PortableMath, ExpAndPowAreWithinOneUlpOfTheSystemsOverABroadSweep) {
    std::mt19937_64 random(2100);
    Agreement exps;
    std::uniform_real_distribution<double> wide(-745.2, 709.8);
    for (int i = 0; i < 200000; ++i)
        compareExp(exps, wide(random));
    // Bit patterns reach the tiny arguments too.
    for (int n = 0; n < 200000;) {
        const double x = std::bit_cast<double>(random());
        if (std::fabs(x) < 745.2) {
            compareExp(exps, x);
            ++n;
        }
    }
    exps.expectWithinOneUlp("e^x, x in -745..710");

    Agreement pows;
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int n = 0; n < 200000;) {
        // Any positive base, subnormals too, with an exponent that keeps the
        // result within the doubles.
        const double x = std::bit_cast<double>(random() >> 1);
        if (!std::isfinite(x) || x == 0.0 || x == 1.0)
            continue;
        comparePow(pows, x, unit(random) * 700.0 / std::fabs(std::log(x)));
        ++n;
    }
    for (int i = 0; i < 50000; ++i) {
        // Bases within a few thousand ulps of 1, where log x nearly cancels.
        const auto steps = static_cast<std::int64_t>(random() % 8192) - 4096;
        const double x = std::bit_cast<double>(std::bit_cast<std::int64_t>(1.0) + steps);
        comparePow(pows, x, unit(random) * 1e6);
    }
    pows.expectWithinOneUlp("x^y, x > 0, |y log x| <= 700");
}

TEST(PortableMath, SpecialValuesAndExactResults) {
    struct Case {
        double x, y; // y is NaN for e^x
        double expected;
    };
    const double tiny = std::numeric_limits<double>::denorm_min();
    const Case expCases[] = {
        {0.0, kNaN, 1.0},    {-0.0, kNaN, 1.0},   {kNaN, kNaN, kNaN},  {kInf, kNaN, kInf},
        {-kInf, kNaN, 0.0},  {710.0, kNaN, kInf}, {1e300, kNaN, kInf}, {-746.0, kNaN, 0.0},
        {-1e300, kNaN, 0.0}, {tiny, kNaN, 1.0},   {-tiny, kNaN, 1.0},
    };
    for (const Case& c : expCases)
        EXPECT_EQ(ulpsApart(portableExp(c.x), c.expected), 0u) << args(c.x);
    // The largest finite and the smallest subnormal results.
    EXPECT_LE(ulpsApart(portableExp(709.782712893383), std::exp(709.782712893383)), 1u);
    EXPECT_EQ(portableExp(-745.13), tiny);

    const Case powCases[] = {
        {2.0, 0.0, 1.0},     {kNaN, 0.0, 1.0},
        {1.0, kNaN, 1.0},    {1.0, kInf, 1.0},
        {2.0, kNaN, kNaN},   {kNaN, 2.0, kNaN},
        {0.0, 2.0, 0.0},     {0.0, -1.0, kInf},
        {kInf, 2.0, kInf},   {kInf, -2.0, 0.0},
        {2.0, kInf, kInf},   {2.0, -kInf, 0.0},
        {0.5, kInf, 0.0},    {0.5, -kInf, kInf},
        {2.0, 1e308, kInf},  {0.5, 1e308, 0.0},
        {2.0, -1075.0, 0.0}, {-1.0, 2.0, kNaN},
        {2.0, 10.0, 1024.0}, {4.0, 0.5, 2.0},
        {0.25, -0.5, 2.0},   {tiny, 0.5, std::sqrt(tiny)},
    };
    for (const Case& c : powCases)
        EXPECT_EQ(ulpsApart(portablePow(c.x, c.y), c.expected), 0u) << args(c.x, c.y);
    for (double x : {0.0078, 0.5, 0.9906, 3.0, 1e-300, 1e300})
        EXPECT_EQ(portablePow(x, 1.0), x) << x;
}

} // namespace
} // namespace quillora
