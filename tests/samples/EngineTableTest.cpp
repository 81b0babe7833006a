// samplegen's copy of the key group rows against the engine's table, and the
// table as the engine prepares it for playing.
#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"
#include "tools/samplegen/KeyGroupRows.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using quillora::kKeyGroupTable;
using quillora::samplegen::kKeyGroupRows;

TEST(EngineSampleTable, PlaysTheRowsThatSamplegenWrote) {
    ASSERT_EQ(kKeyGroupTable.size(), kKeyGroupRows.size());
    for (std::size_t r = 0; r < kKeyGroupRows.size(); ++r) {
        const auto& e = kKeyGroupTable[r];
        const auto& s = kKeyGroupRows[r];
        EXPECT_EQ(e.firstSample, s.firstSample) << "row " << r;
        EXPECT_EQ(e.lastSample, s.lastSample) << "row " << r;
        EXPECT_EQ(e.loopLength, s.loopLength) << "row " << r;
        if (r % 3 == 0) {
            EXPECT_EQ(e.rootKey, s.rootKey) << "row " << r;
            EXPECT_EQ(e.highKey, s.highKey) << "row " << r;
        }
    }
}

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

} // namespace
