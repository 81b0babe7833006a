// Pitch measured on the real sample table: a key at its range's rootKey plays
// at the pitch of the loop it sustains on, and the pitch follows the interval.
#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"
#include "support/EngineHarness.h"
#include "support/PitchMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillora {
namespace {

using namespace quillora::test;

// The loop of a row, repeated, as a voice at pitch ratio 1 plays it at 32 kHz.
double loopPitch(int row) {
    const KeyGroup& g = kKeyGroupTable[row];
    const std::int16_t* table = sharedSampleTable();
    std::vector<double> x;
    const int start = g.lastSample - g.loopLength;
    for (int i = 0; x.size() < 16384; i = (i + 1) % g.loopLength)
        x.push_back(table[start + i]);
    return measurePitch(x, kSampleRateOfTable, 40.0, 3000.0);
}

// The held note's sustain, well after the tone has reached its loop.
double playedPitch(int key, float tuning, float sampleRate) {
    EngineHarness h(programWith({{kTuning, tuning}, {kDecay, 1.0f}}), sampleRate);
    h.send({noteOn(0, key, 64)}); // the medium layer
    Stereo out = h.render(static_cast<std::int32_t>(sampleRate * 1.2f));
    const std::span<const double> tail(out.left.end() - 16384, out.left.end());
    return measurePitch(tail, sampleRate, 40.0, 3000.0);
}

TEST(Pitch, RootKeyPlaysAtItsLoopsPitchAtAnyHostRate) {
    for (int row : {1, 13, 25}) {
        const int root = kKeyGroupTable[row - 1].rootKey;
        const double loop = loopPitch(row);
        ASSERT_GT(loop, 0.0) << row;
        // The generator tunes each loop to whole periods near equal temperament.
        EXPECT_NEAR(loop / (440.0 * std::pow(2.0, (root - 69) / 12.0)), 1.0, 0.01) << row;
        for (float rate : {44100.0f, 96000.0f}) {
            const double played = playedPitch(root, 0.5f, rate);
            EXPECT_NEAR(played / loop, 1.0, 0.001) << "row " << row << " at " << rate;
        }
    }
}

TEST(Pitch, TwelveSemitonesOfTuningDoubleThePitch) {
    for (int key : {36, 60}) {
        const double base = playedPitch(key, 0.5f, 44100.0f);
        const double octave = playedPitch(key, 12.5f, 44100.0f);
        EXPECT_NEAR(octave / base, 2.0, 0.004) << key;
        const double fifth = playedPitch(key, 7.5f, 44100.0f);
        EXPECT_NEAR(fifth / base, std::pow(2.0, 7.0 / 12.0), 0.003) << key;
    }
}

} // namespace
} // namespace quillora
