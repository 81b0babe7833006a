// Value text of the program line: what is written for a float and what a
// token reads as.
#include "presets/ValueText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace quillora {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

struct FormatCase {
    float value;
    const char* text;
};

TEST(ValueText, WritesSixSignificantDigitsWithThreeDigitExponents) {
    // An exponent is used when the rounded value's decimal exponent is below -4 or at least 6:
    // 0.0001 and 123456 stay plain, while 0.00001 gives 1e-005 and 999999.5 first rounds up to
    // 1000000 and so gives 1e+006.
    const FormatCase cases[] = {
        {0.5f, "0.5"},
        {1.0f, "1"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.123456789f, "0.123457"},
        {0.9999999f, "1"},
        {0.00005f, "5e-005"},
        {0.00000025f, "2.5e-007"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-005"},
        {0.146f, "0.146"},
        {-0.3f, "-0.3"},
        {7.0f, "7"},
        {123456.0f, "123456"},
        {999999.5f, "1e+006"},
        {1234567.0f, "1.23457e+006"},
        {1e20f, "1e+020"},
        {FLT_MAX, "3.40282e+038"},
        {FLT_TRUE_MIN, "1.4013e-045"},
        {-FLT_MIN, "-1.17549e-038"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value), c.text) << "value " << c.value;
}

TEST(ValueText, WritesNonFiniteValuesAsNumbersThatReadBack) {
    EXPECT_EQ(formatValue(std::numeric_limits<float>::quiet_NaN()), "0");
    EXPECT_EQ(formatValue(kInf), "3.40282e+038");
    EXPECT_EQ(formatValue(-kInf), "-3.40282e+038");
    // The six-digit text is slightly below FLT_MAX, so the infinity comes back as a finite number.
    EXPECT_EQ(parseValue(formatValue(kInf)), 3.40282e38f);
    EXPECT_TRUE(std::isfinite(parseValue(formatValue(kInf))));
}

// The C library in the classic locale is the independent reference for %g.
TEST(ValueText, MatchesTheCLibraryPercentGForRandomFloats) {
    std::mt19937 random(20261218);
    // Without arguments the distribution spans all 32 bits, so each float bit pattern can come up,
    // denormals included.
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int n = 0; n < 20000; ++n) {
        float v;
        const std::uint32_t b = bits(random);
        std::memcpy(&v, &b, sizeof v);
        // About one pattern in 256 is an infinity or a NaN; formatValue writes those as numbers,
        // unlike printf.
        if (!std::isfinite(v))
            continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
        std::string expected = buffer;
        // Some C libraries print two exponent digits: widen to three.
        if (const auto e = expected.find('e'); e != std::string::npos) {
            // Skips the letter and the sign: 1e-05 has the digits 05 and becomes 1e-005, while
            // three digits get no extra zero.
            const std::string digits = expected.substr(e + 2);
            expected = expected.substr(0, e + 2) + std::string(3 - digits.size(), '0') + digits;
        }
        ASSERT_EQ(formatValue(v), expected) << "bits " << b;
    }
}

struct ParseCase {
    const char* token;
    float value;
};

TEST(ValueText, ReadsTheLongestNumberPrefix) {
    // An exponent counts only if a digit follows, so 1e+ reads as 1 and 2.5e3.7 as 2500, and d
    // works like e. Hexadecimal and the words inf and nan are not read: 0x10 stops after its 0.
    // Too large a number becomes infinity, too small a one 0.
    const ParseCase cases[] = {
        {"0.5", 0.5f},
        {"0.5abc", 0.5f},
        {"+0.5", 0.5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1.e2", 100.0f},
        {".5e1", 5.0f},
        {"abc", 0.0f},
        {"", 0.0f},
        {".", 0.0f},
        {"-", 0.0f},
        {"--1", 0.0f},
        {"+-1", 0.0f},
        {"1e-005", 0.00001f},
        {"1d-5", 0.00001f},
        {"1D-5", 0.00001f},
        {"1E-5", 0.00001f},
        {"1e+2", 100.0f},
        {"1e", 1.0f},
        {"1e+", 1.0f},
        {"1ex", 1.0f},
        {"2.5e3.7", 2500.0f},
        {"1.2.3", 1.2f},
        {"1,5", 1.0f},
        {"0x10", 0.0f},
        {"inf", 0.0f},
        {"nan", 0.0f},
        {"2", 2.0f},
        {"7", 7.0f},
        {"-0.3", -0.3f},
        {"00012", 12.0f},
        {" \t0.25", 0.25f},
        {"0.123457", 0.123457f},
        {"3.4028235e38", FLT_MAX}, // rounds down to the largest float
        {"3.4028236e38", kInf},    // past the halfway point to 2^128
        {"-3.4028236e38", -kInf},
        {"1e39", kInf},
        {"-1e39", -kInf},
        {"1e999999999999999999999", kInf},
        {"1e-50", 0.0f},
        {"1e-999999999999999999999", 0.0f},
        {"0e999999", 0.0f},
        {"1.4013e-045", FLT_TRUE_MIN},
    };
    // Compares with ==, under which 0 and -0 are equal, so the sign of a zero is not checked.
    for (const auto& c : cases)
        EXPECT_EQ(parseValue(c.token), c.value) << "token \"" << c.token << "\"";
}

TEST(ValueText, ReadsVeryLongDigitRunsToTheNearestValue) {
    EXPECT_EQ(parseValue("1" + std::string(400, '0')), kInf);
    EXPECT_EQ(parseValue("0." + std::string(400, '0') + "1"), 0.0f);
    // The final 1 is the 1002nd decimal, far too small to move the result off 0.5.
    EXPECT_EQ(parseValue("0.5" + std::string(1000, '0') + "1"), 0.5f);
    // Leading zeros must not use up precision or raise the magnitude: what counts is 25e-2.
    EXPECT_EQ(parseValue(std::string(1000, '0') + "25e-2"), 0.25f);
}

} // namespace
} // namespace quillora
