// The table as the engine prepares it for playing.
#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"

#include <gtest/gtest.h>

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

} // namespace
