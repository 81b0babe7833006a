/*
 * Checks the two bounded text helpers at their edges: overlong, empty and unterminated text, an
 * embedded NUL and null pointers.
 */
#include "vst/TextCopy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextCopy, CutsAtTheLimitAndAlwaysTerminates) {
    char buf[16];
    std::memset(buf, 'x', sizeof(buf));
    // The limit of 8 leaves out the terminator, which lands in buf[8].
    vst::copyText(buf, "Hardness and more", 8);
    EXPECT_STREQ(buf, "Hardness");
    EXPECT_EQ(buf[9], 'x'); // nothing written past limit + terminator
    vst::copyText(buf, "", 8);
    EXPECT_STREQ(buf, "");
    vst::copyText(nullptr, "ignored", 8);
}

TEST(TextCopy, BoundedTextNeverReadsPastTheLimit) {
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(vst::boundedText(unterminated, 4), "abcd");
    EXPECT_EQ(vst::boundedText("ab\0cd", 4), "ab");
    EXPECT_EQ(vst::boundedText(nullptr, 4), "");
}

} // namespace
