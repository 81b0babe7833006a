// The bank's default and factory contents and the selection wrap rule.
#include "core/ProgramBank.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quillora::ProgramBank;
using quillora::wrapProgramNumber;

TEST(ProgramBank, FactoryProgramsHoldTheNearestFloats) {
    // Hardness, Treble, Decay, Release, ModRate, ModAmt, Overdrv, VelSens,
    // Tuning, Random, MaxPoly, Stereo, Volume.
    struct Expected {
        const char* name;
        float values[13];
    };
    const Expected factory[] = {
        {"Orvella", {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.5f, 0, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1}},
        {"Bright", {1, 0.8f, 0.5f, 0.5f, 0.65f, 0.5f, 0.5f, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1}},
        {"Mellow", {0, 0, 0.5f, 0.5f, 0.65f, 0.5f, 0, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1}},
        {"Autopan", {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.25f, 0, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1}},
        {"Tremolo", {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.75f, 0, 0.25f, 0.5f, 0.246f, 0.5f, 0.5f, 1}},
    };
    const float defaults[13] = {0.5f, 0.5f, 0.5f, 0.5f, 0, 0.5f, 0, 0.5f, 0.5f, 0, 1, 0.5f, 1};
    ProgramBank bank;
    for (int p = 0; p < 99; ++p) {
        const bool isFactory = p < 5;
        EXPECT_EQ(std::string(bank[p].name()), isFactory ? factory[p].name : "Empty") << p;
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(bank[p].value(i), isFactory ? factory[p].values[i] : defaults[i])
                << "program " << p << " value " << i;
    }
    // The doubles the decimals stand for are not what is stored.
    EXPECT_NE(static_cast<double>(bank[0].value(9)), 0.146);
}

TEST(ProgramBank, SelectionWrapsOneStepPastEitherEndToTheOtherEnd) {
    const std::pair<int, int> cases[] = {{0, 0},   {98, 98}, {99, 0},      {150, 0},
                                         {-1, 98}, {-7, 98}, {1000000, 0}, {-2147483647 - 1, 98}};
    for (auto [in, out] : cases)
        EXPECT_EQ(wrapProgramNumber(in), out) << in;
}

} // namespace
