// The table as the engine prepares and plays it.
#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"
#include "samples/ToneMeasures.h"
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using quillora::kKeyGroupTable;

TEST(EngineSampleTable, EveryPreparedLoopWrapsOntoItsContinuation) {
    const std::int16_t* t = quillora::sharedSampleTable();
    for (std::size_t r = 0; r < kKeyGroupTable.size(); ++r) {
        const int end = kKeyGroupTable[r].lastSample;
        const int target = end - kKeyGroupTable[r].loopLength;
        // The fade of an exact loop changes nothing beyond its truncation.
        for (int k = 0; k < 50; ++k)
            EXPECT_LE(std::abs(t[end - k] - t[target - k]), 1) << "row " << r << " k " << k;
    }
}

// The loudest level of a key's strike through the engine (dB), both channels
// summed, so the pan by key does not count.
double attackLevel(int key, int velocity) {
    constexpr float kRate = 48000.0f;
    quillora::test::EngineHarness h(quillora::test::defaultProgram(), kRate);
    h.send({quillora::test::noteOn(0, key, velocity)});
    const quillora::test::Stereo out = h.render(static_cast<std::int32_t>(0.35f * kRate));
    std::vector<double> mono(out.left.size());
    for (std::size_t i = 0; i < mono.size(); ++i)
        mono[i] = out.left[i] + out.right[i];
    const std::vector<double> level =
        quillora::test::levelTrack(mono, kRate, 440.0 * std::pow(2.0, (key - 69) / 12.0));
    return *std::max_element(level.begin(),
                             level.begin() + static_cast<std::ptrdiff_t>(0.3 * kRate));
}

// Key ranges and layers meet without a jump in loudness: a scale played at
// one strength stays even from key to key, across every range border.
TEST(EngineSampleTable, NeighbouringKeysStrikeAtEvenLevels) {
    for (int velocity : {64, 100}) {
        double previous = attackLevel(24, velocity);
        for (int key = 25; key <= 108; ++key) {
            const double level = attackLevel(key, velocity);
            EXPECT_LE(std::fabs(level - previous), 1.0)
                << "keys " << key - 1 << " and " << key << " at velocity " << velocity;
            previous = level;
        }
    }
}

} // namespace
