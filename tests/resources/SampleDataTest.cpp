/*
 * Checks that the sample data built into the program has exactly kSampleTableLength entries.
 */
#include "resources/SampleData.h"
#include "engine/Limits.h"

#include <gtest/gtest.h>

TEST(EmbeddedSampleData, HoldsTheWholeTable) {
    EXPECT_EQ(quillora::embeddedSampleData().size(),
              static_cast<std::size_t>(quillora::kSampleTableLength));
}
