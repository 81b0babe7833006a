// The listening tools' WAV writer: a file that does not reach the disk is
// reported, however short.
#include "tools/samplegen/WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// A short file stays in the stream's buffer until it is closed.
TEST(ListeningWav, AFileThatCannotReachTheDiskIsReported) {
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    for (const std::size_t frames : {std::size_t{4}, std::size_t{48000}}) {
        SCOPED_TRACE(frames);
        const std::vector<double> samples(2 * frames, 0.25);
        EXPECT_FALSE(quillora::samplegen::writeWav("/dev/full", samples, 2, 48000));
    }
}

} // namespace
