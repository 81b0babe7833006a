// artgen's file writer: a picture that does not reach the disk stops the run.
#include "tools/artgen/PngWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

// The two buttons' pictures are a few hundred bytes: they stay in the stream's
// buffer until the file is closed, so only the close shows a full disk.
TEST(ArtgenFiles, APictureThatCannotReachTheDiskIsAnError) {
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    for (const std::size_t size : {std::size_t{121}, std::size_t{300000}}) {
        SCOPED_TRACE(size);
        const std::vector<std::uint8_t> bytes(size, 0x89);
        EXPECT_THROW(artgen::writeFile("/dev/full", bytes), std::runtime_error);
    }
}

} // namespace
