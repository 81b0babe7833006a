// The committed sample table as compiled into the module, measured the way the
// engine plays it: exact loops, equal loop levels, brighter harder layers,
// held notes that purify before the loop, strikes that stand little above
// their loops, bass attacks without a tick.
#include "samples/ToneMeasures.h"

#include "resources/SampleData.h"
#include "tools/samplegen/KeyGroupRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using quillora::samplegen::kKeyGroupRows;
using quillora::samplegen::kNumCrossfadedRows;
using quillora::samplegen::rootKeyOfRow;
using quillora::test::Row;

constexpr int kRows = static_cast<int>(kKeyGroupRows.size());
// Turns seconds into sample counts: 0.005 s is 160 samples.
constexpr double kRate = 32000.0;

Row rowAt(int r) {
    const auto& k = kKeyGroupRows[static_cast<std::size_t>(r)];
    return {k.firstSample, k.lastSample, k.loopLength};
}

// Whole periods of the root pitch that the loop can hold most closely.
int gridPeriods(int r) {
    // Equal temperament with key 69 at 440 Hz; the frequency times the loop's duration, rounded,
    // gives the periods. A loop of 3200 samples at key 69 would hold 440 * 3200 / 32000 = 44.
    const double et = 440.0 * std::pow(2.0, (rootKeyOfRow(r) - 69) / 12.0);
    return static_cast<int>(std::lround(et * rowAt(r).loopLength / kRate));
}

// stored_ is the table as compiled in and prepared_ a copy with the cross-fade applied for the
// first kNumCrossfadedRows rows. Both are built once and shared by the tests, which must only read
// them.
class SampleTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto data = quillora::embeddedSampleData();
        stored_ = new std::vector<std::int16_t>(data.begin(), data.end());
        prepared_ = new std::vector<std::int16_t>(*stored_);
        std::vector<Row> faded;
        for (int r = 0; r < kNumCrossfadedRows; ++r)
            faded.push_back(rowAt(r));
        quillora::test::applyLoopCrossfade(*prepared_, faded);
    }
    static void TearDownTestSuite() {
        delete stored_;
        delete prepared_;
    }

    static int at(const std::vector<std::int16_t>& t, int i) {
        return t[static_cast<std::size_t>(i)];
    }
    // The loop as played: lastSample - loopLength .. lastSample - 1.
    static std::vector<double> loopOf(int r) {
        const Row row = rowAt(r);
        // The end is exclusive, so the loop has loopLength values. With lastSample 1000 and
        // loopLength 200 it is 800 to 999, and sample 1000 is the counterpart of 800.
        return {stored_->begin() + row.lastSample - row.loopLength,
                stored_->begin() + row.lastSample};
    }

    static std::vector<std::int16_t>* stored_;
    static std::vector<std::int16_t>* prepared_;
};

std::vector<std::int16_t>* SampleTable::stored_ = nullptr;
std::vector<std::int16_t>* SampleTable::prepared_ = nullptr;

TEST_F(SampleTable, HoldsEveryRowAndFiveSilentValuesBehindTheLast) {
    ASSERT_EQ(stored_->size(), 422414u);
    for (int i = kKeyGroupRows.back().lastSample + 1; i < 422414; ++i)
        EXPECT_EQ(at(*stored_, i), 0) << "index " << i;
    for (int r = 0; r < kRows; ++r) {
        const Row row = rowAt(r);
        // The wrap test compares the 50 samples up to the loop's end with the 50 up to its start;
        // these limits keep the two stretches apart and inside the row.
        EXPECT_GT(row.loopLength, 50) << "row " << r;
        EXPECT_GE(row.lastSample - row.loopLength - 49, row.firstSample) << "row " << r;
    }
}

TEST_F(SampleTable, EveryToneBeginsNearZeroAndPeaksWellBelowFullScale) {
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t v : *stored_)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LE(peak, static_cast<int>(0.74 * 32768));
    for (int r = 0; r < kRows; ++r) {
        const int first = at(*stored_, rowAt(r).firstSample);
        EXPECT_GE(first, -33) << "row " << r;
        EXPECT_LE(first, 21) << "row " << r;
    }
}

TEST_F(SampleTable, EveryLoopHoldsWholePeriodsOfItsRootPitchAndNothingElse) {
    for (int r = 0; r < kRows; ++r) {
        const std::vector<double> loop = loopOf(r);
        // With n whole periods in the loop, harmonic h makes h * n cycles, so the tone's energy
        // belongs on multiples of n.
        const int n = gridPeriods(r);
        EXPECT_LE(quillora::test::offGridEnergyDb(loop, n), -40.0) << "row " << r;
        // The fundamental itself is there, not only its overtones.
        EXPECT_GT(quillora::test::harmonicAmplitude(loop, n, 1), 0.05 * quillora::test::rms(loop))
            << "row " << r;
    }
}

TEST_F(SampleTable, EveryLoopWrapsWithoutAJumpInValueOrSlope) {
    for (int r = 0; r < kRows; ++r) {
        // Rows 0..27 are heard after the engine's cross-fade, the others as stored.
        const auto& t = r < kNumCrossfadedRows ? *prepared_ : *stored_;
        const Row row = rowAt(r);
        const int end = row.lastSample;
        const int target = end - row.loopLength;
        // Playing continues from target once end is reached, so the two samples, and the steps
        // that lead to them, should nearly match.
        EXPECT_LE(std::abs(at(t, end) - at(t, target)), 64) << "row " << r;
        EXPECT_LE(std::abs((at(t, end) - at(t, end - 1)) - (at(t, target) - at(t, target - 1))), 64)
            << "row " << r;
        // Nothing is left for the cross-fade to hide.
        int mismatch = 0;
        for (int k = 0; k < 50; ++k)
            mismatch =
                std::max(mismatch, std::abs(at(*stored_, end - k) - at(*stored_, target - k)));
        // Relative to the loop's level: with an rms of 5000 the largest difference may be 50.
        EXPECT_LE(mismatch, 0.01 * quillora::test::rms(loopOf(r))) << "row " << r;
    }
}

TEST_F(SampleTable, NoLoopChangesLevelBetweenItsStartAndItsEnd) {
    for (int r = 0; r < kRows; ++r) {
        const std::vector<double> loop = loopOf(r);
        const int n = gridPeriods(r);
        // A quarter of the loop cut down to whole periods, at least one, because part of a period
        // would distort the rms. Ten periods in 1000 samples give 2 * 1000 / 10 = 200.
        const auto quarter = static_cast<std::size_t>(
            std::lround(std::max(1, n / 4) * static_cast<double>(loop.size()) / n));
        const std::span<const double> all(loop);
        const double start = quillora::test::rms(all.first(quarter));
        const double end = quillora::test::rms(all.last(quarter));
        EXPECT_LE(std::fabs(20.0 * std::log10(end / start)), 0.2) << "row " << r;
    }
}

TEST_F(SampleTable, EveryLoopSustainsAtTheSameLevel) {
    std::vector<double> levels;
    for (int r = 0; r < kRows; ++r)
        levels.push_back(20.0 * std::log10(quillora::test::rms(loopOf(r))));
    // Bounding the gap between the quietest and the loudest loop bounds it for each pair.
    const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*hi - *lo, 0.5) << "rows " << (lo - levels.begin()) << " and "
                              << (hi - levels.begin());
}

TEST_F(SampleTable, HarderLayersSoundBrighterInEveryRange) {
    auto centroidAt20ms = [](int r) {
        const Row row = rowAt(r);
        const std::vector<double> played =
            quillora::test::playRow(*prepared_, row, static_cast<int>(1.2 * kRate));
        const double f0 = gridPeriods(r) * kRate / row.loopLength;
        // Six periods, but at least 40 ms, so that low notes give enough cycles: 60 ms or 1920
        // samples at 100 Hz, 1280 samples from 150 Hz up.
        const int width = static_cast<int>(std::lround(std::max(6.0 / f0, 0.04) * kRate));
        const int centre = quillora::test::onsetIndex(played) + static_cast<int>(0.02 * kRate);
        // A wide window can reach back past the start when the onset is early: half of 1920 is
        // 960, more than the 640 samples of 20 ms.
        const int begin = std::max(0, centre - width / 2);
        return quillora::test::spectralCentroid(
            std::span<const double>(played).subspan(static_cast<std::size_t>(begin),
                                                    static_cast<std::size_t>(width)),
            kRate);
    };
    for (int range = 0; range < kRows / 3; ++range) {
        // Three neighbouring rows form a range, from soft to hard: range 2 is rows 6, 7 and 8.
        const int soft = 3 * range;
        const double c[3] = {centroidAt20ms(soft), centroidAt20ms(soft + 1),
                             centroidAt20ms(soft + 2)};
        // The two softer layers may share a sample; their centroids must then be equal, and a
        // strict comparison would fail.
        if (rowAt(soft).firstSample == rowAt(soft + 1).firstSample)
            EXPECT_EQ(c[0], c[1]) << "range " << range;
        else
            EXPECT_GT(c[1], c[0]) << "range " << range;
        EXPECT_GT(c[2], c[1]) << "range " << range;
    }
}

// Second harmonic re the fundamental (dB) of the loop, and of whole periods
// from 5 ms after the strike: the held note must purify, never brighten, and a
// harder strike must still sustain brighter.
double loopSecondHarmonicDb(const std::vector<double>& loop, int periods) {
    return 20.0 * std::log10(quillora::test::harmonicAmplitude(loop, periods, 2) /
                             quillora::test::harmonicAmplitude(loop, periods, 1));
}

TEST_F(SampleTable, HeldNotesPurifyBeforeTheLoopAndHarderLayersSustainBrighter) {
    std::vector<double> sustain;
    for (int r = 0; r < kRows; ++r) {
        const Row row = rowAt(r);
        const int n = gridPeriods(r);
        sustain.push_back(loopSecondHarmonicDb(loopOf(r), n));

        const double period = static_cast<double>(row.loopLength) / n;
        const int from = row.firstSample + static_cast<int>(0.005 * kRate);
        // Whole periods in 40 ms, at least two: a period of 100 samples gives 12, so 1200 samples
        // are measured.
        const int periods = std::max(2, static_cast<int>(0.04 * kRate / period));
        const int length = static_cast<int>(std::lround(periods * period));
        const std::vector<double> early(stored_->begin() + from, stored_->begin() + from + length);
        // sustain.back() is this row's loop, added above; the early part must have a second
        // harmonic at least 1 dB stronger relative to its fundamental.
        EXPECT_GE(loopSecondHarmonicDb(early, periods) - sustain.back(), 1.0) << "row " << r;
    }
    for (int range = 0; range < kRows / 3; ++range) {
        const int soft = 3 * range;
        if (rowAt(soft).firstSample == rowAt(soft + 1).firstSample)
            EXPECT_EQ(sustain[soft], sustain[soft + 1]) << "range " << range;
        else
            EXPECT_GT(sustain[soft + 1], sustain[soft] + 0.3) << "range " << range;
        // The hardest layer has no shared case: it must beat the middle one by more than 0.3 dB.
        EXPECT_GT(sustain[soft + 2], sustain[soft + 1] + 0.3) << "range " << range;
    }
}

// The engine's envelope carries a held note down; the tone itself must not
// fall much from its strike on top of that, or every note sounds plucked.
TEST_F(SampleTable, EveryStrikeStandsLittleAboveItsLoop) {
    for (int r = 0; r < kRows; ++r) {
        const Row row = rowAt(r);
        const std::vector<double> played =
            quillora::test::playRow(*prepared_, row, static_cast<int>(1.5 * kRate));
        const double f0 = gridPeriods(r) * kRate / row.loopLength;
        const double bound = rootKeyOfRow(r) <= 72 ? 2.0 : 3.0;
        EXPECT_LE(quillora::test::fallOneSecondAfterPeak(played, kRate, f0), bound) << "row " << r;
    }
}

// A bass strike may thud, but its first milliseconds must not carry a burst
// of high frequencies over the note: that is heard as a tick on every onset.
// The high band of the head stays well below the note and no stronger than
// in the attack that follows (where a bell above the band may ring).
TEST_F(SampleTable, BassAttacksCarryNoTick) {
    const int head = static_cast<int>(0.005 * kRate);
    const int attack = static_cast<int>(0.05 * kRate);
    const int level = static_cast<int>(0.1 * kRate);
    for (int r = 0; r < kRows && rootKeyOfRow(r) <= 60; ++r) {
        const std::vector<double> played =
            quillora::test::playRow(*prepared_, rowAt(r), static_cast<int>(0.2 * kRate));
        const int onset = quillora::test::onsetIndex(played);
        const double note = quillora::test::meanPowerDb(played, onset, level);
        const double first =
            quillora::test::highBandPowerDb(played, kRate, 5000.0, onset, head) - note;
        const double rest =
            quillora::test::highBandPowerDb(played, kRate, 5000.0, onset + head, attack - head) -
            note;
        EXPECT_LE(first, -45.0) << "row " << r;
        EXPECT_LE(first - rest, 10.0) << "row " << r;
    }
}

} // namespace
