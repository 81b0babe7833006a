// Property: a written program line reads back to the same program, values to
// six significant digits and the name less one trailing space.
#include "ProgramFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace quillora::test {
namespace {

// Independent of the code under test: the C library's %.6g and strtod.
float sixDigits(float v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(v));
    return static_cast<float>(std::strtod(buffer, nullptr));
}

float randomValue(std::mt19937& random) {
    switch (random() % 4) {
    case 0:
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
    case 1:
        return std::uniform_real_distribution<float>(-10.0f, 10.0f)(random);
    case 2: // tiny values that need an exponent
        return std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random),
                          -static_cast<int>(random() % 120));
    default: { // any finite bit pattern, denormals included
        for (;;) {
            const std::uint32_t bits = random();
            float v;
            std::memcpy(&v, &bits, sizeof v);
            if (std::isfinite(v))
                return v;
        }
    }
    }
}

std::string randomName(std::mt19937& random) {
    std::string name(random() % (kProgramNameBytes + 1), ' ');
    for (char& c : name)
        c = static_cast<char>(random() % 3 == 0 ? ' ' : 1 + random() % 255); // never zero
    return name;
}

TEST(ProgramRoundTrip, RandomProgramsSurviveWritingAndReading) {
    std::mt19937 random(5);
    for (int n = 0; n < 5000; ++n) {
        Values values{};
        for (float& v : values)
            v = randomValue(random);
        const std::string name = randomName(random);
        const std::string line = lineOf(makeProgram(values, name));
        ASSERT_EQ(line.substr(line.size() - 2), "\r\n");

        Program back = untouchedProgram();
        back.parseLine(line.substr(0, line.size() - 2));
        for (int i = 0; i < kNumParameters; ++i)
            ASSERT_EQ(back.value(i), sixDigits(values[i])) << "value " << i << " of " << line;
        std::string expectedName = name;
        if (!expectedName.empty() && expectedName.back() == ' ')
            expectedName.pop_back();
        ASSERT_EQ(std::string(back.name()), expectedName) << line;
    }
}

} // namespace
} // namespace quillora::test
