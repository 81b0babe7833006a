/*
 * Checks the path from a key and velocity to a stretch of sample data, and the preparation of that
 * data. The table has 33 rows, three velocity layers for each key range; chooseKeyGroup finds the
 * first row of the range and then the layer within it. Before playback, crossFadeLoops blends the
 * end of a stretch into the samples before its loop target. That happens once, in a table that all
 * engines share.
 */
#include "engine/KeyGroups.h"
#include "engine/EngineState.h"
#include "engine/SampleTable.h"
#include "resources/SampleData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quillora {
namespace {

TEST(KeyGroups, StretchesFollowOneAnotherExceptTheSharedSoftAndMediumPairs) {
    const auto& t = kKeyGroupTable;
    for (int r = 1; r < kNumKeyGroups; ++r) {
        // Rows 28 and 31 are the medium layers of the two highest ranges and reuse the samples of
        // the soft layer one row before.
        if (r == 28 || r == 31) {
            EXPECT_EQ(t[r].firstSample, t[r - 1].firstSample) << r;
            EXPECT_EQ(t[r].lastSample, t[r - 1].lastSample) << r;
        } else {
            EXPECT_EQ(t[r].firstSample, t[r - 1].lastSample + 1) << r;
        }
        EXPECT_GT(t[r].loopLength, 50) << r;
        // The cross-fade reads 50 samples ending at the loop target, so the earliest must still
        // belong to this stretch. The loop length above 50 keeps those reads apart from the
        // samples being written.
        EXPECT_GE(t[r].lastSample - t[r].loopLength - 49, t[r].firstSample) << r;
    }
    EXPECT_EQ(t[32].lastSample, 422408);
    EXPECT_EQ(t[30].highKey, 999);
}

TEST(KeyGroups, RowChoiceFollowsKeyShiftAndVelocityBoundaries) {
    struct Case {
        int key, velocity, shift, range, layer;
    };
    // The range is looked up with key minus shift: key 45 at shift 6 counts as 39 and stays in row
    // 0, while 46 counts as 40 and moves to row 3. Velocity then adds 0 up to 48, 1 up to 80 and 2
    // above.
    const Case cases[] = {
        {0, 1, 0, 0, 0},     {39, 48, 0, 0, 0},     {40, 49, 0, 3, 4},   {45, 80, 0, 3, 4},
        {46, 81, 0, 6, 8},   {127, 127, 0, 30, 32}, {45, 1, 6, 0, 0},    {46, 1, 6, 3, 3},
        {34, 127, -6, 3, 5}, {33, 127, -6, 0, 2},   {60, 64, 0, 12, 13}, {93, 80, 0, 27, 28},
        {94, 80, 0, 30, 31},
    };
    for (const Case& c : cases) {
        const KeyGroupChoice choice =
            chooseKeyGroup(kKeyGroupTable.data(), c.key, c.velocity, c.shift);
        EXPECT_EQ(choice.rangeRow, c.range) << "key " << c.key << " shift " << c.shift;
        EXPECT_EQ(choice.layerRow, c.layer) << "key " << c.key << " velocity " << c.velocity;
    }
}

TEST(KeyGroups, RowSearchNeverLeavesTheTableWhateverTheShiftOrKey) {
    for (int shift : {-2147483647 - 1, -100000, -2000, 2000, 2147483647}) {
        for (int key : {-2147483647 - 1, 0, 127, 128, 2147483647}) {
            const KeyGroupChoice c = chooseKeyGroup(kKeyGroupTable.data(), key, 127, shift);
            EXPECT_GE(c.rangeRow, 0);
            // Row 30 starts the last range, so adding a layer of up to 2 still ends at row 32.
            EXPECT_LE(c.rangeRow, 30);
            EXPECT_LT(c.layerRow, kNumKeyGroups);
        }
    }
}

TEST(SampleTable, CrossFadeGlidesFiftySamplesIntoTheLoopTarget) {
    std::vector<std::int16_t> table(200);
    for (int i = 0; i < 200; ++i)
        table[i] = static_cast<std::int16_t>(i < 100 ? 1000 : -1000);
    // The fade reads samples 50 down to 1 and writes 150 down to 101, so each half of the table
    // plays one part.
    const KeyGroup row{0, 0, 0, 150, 100}; // target 50..: all 1000
    crossFadeLoops(table, std::span<const KeyGroup>(&row, 1));
    EXPECT_EQ(table[150], 1000);      // weight 1: the loop target itself
    EXPECT_NEAR(table[149], 960, 1);  // 0.98 * 1000 + 0.02 * -1000
    EXPECT_NEAR(table[101], -960, 1); // the 50th write, weight about 0.02
    EXPECT_EQ(table[100], -1000);     // 51st sample back: untouched
    EXPECT_EQ(table[151], -1000);
}

TEST(SampleTable, PreparedOnceAndSharedByEnginesBuiltOnSeveralThreads) {
    std::vector<const std::int16_t*> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes its own element, so the vector needs no lock. The pointer outlives the
    // temporary engine because the table is not part of it.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&seen, i] { seen[i] = EngineState().samples; });
    for (auto& t : threads)
        t.join();
    for (const auto* s : seen)
        EXPECT_EQ(s, seen[0]);

    const std::int16_t* table = sharedSampleTable();
    const auto raw = embeddedSampleData();
    for (int r = 0; r < kNumKeyGroups; ++r) {
        const KeyGroup& g = kKeyGroupTable[r];
        if (r < kCrossFadedRows) {
            EXPECT_EQ(table[g.lastSample], table[g.lastSample - g.loopLength]) << r;
            EXPECT_EQ(table[g.lastSample - 50], raw[g.lastSample - 50]) << r;
        } else if (r != 28 && r != 31) {
            EXPECT_EQ(table[g.lastSample], raw[g.lastSample]) << r;
        }
    }
    // A later engine does not blend again.
    const std::vector<std::int16_t> before(table, table + kSampleTableLength);
    EngineState later;
    EXPECT_TRUE(std::equal(before.begin(), before.end(), later.samples));
}

} // namespace
} // namespace quillora
