/*
 * Checks the UTF-8 helpers, which work on byte offsets into a string: stepping, counting,
 * decoding, encoding and the Latin-1 conversion, with valid text and with bytes that form no
 * character.
 */
#include "platform/shared/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, StepsOverWholeCharactersBothWays) {
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"; // a é € 🎹
    // The characters take 1, 2, 3 and 4 bytes, so they start at 0, 1, 3 and 6, and the text ends
    // at 10.
    const std::size_t boundaries[] = {0, 1, 3, 6, 10};
    for (std::size_t i = 0; i + 1 < std::size(boundaries); ++i) {
        EXPECT_EQ(platform::nextCharacter(text, boundaries[i]), boundaries[i + 1]);
        EXPECT_EQ(platform::previousCharacter(text, boundaries[i + 1]), boundaries[i]);
    }
    EXPECT_EQ(platform::countCharacters(text), 4u);
    EXPECT_EQ(platform::decodeCharacter(text, 3), U'\u20ac');
    EXPECT_EQ(platform::decodeCharacter(text, 6), U'\U0001F3B9');
}

TEST(Utf8, CountsEachInvalidByteAsOneCharacter) {
    // 0xc3 lacks its continuation byte, 0x80 has no lead byte and 0xff never occurs in UTF-8; with
    // the valid 'x' that makes four.
    const std::string broken = "\xc3x\x80\xff";
    EXPECT_EQ(platform::countCharacters(broken), 4u);
    EXPECT_EQ(platform::decodeCharacter(broken, 0), U'\ufffd');
    EXPECT_EQ(platform::previousCharacter(broken, 3), 2u);
}

TEST(Utf8, EncodesAndConvertsLatin1) {
    std::string out;
    // 0xd800 is a surrogate, not a character, so U+FFFD (ef bf bd) is written for it.
    for (char32_t c : {U'A', U'\u00fc', U'\u20ac', U'\U0001F3B9', char32_t(0xd800)})
        platform::appendUtf8(out, c);
    EXPECT_EQ(out, "A\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\xb9\xef\xbf\xbd");
    EXPECT_EQ(platform::latin1ToUtf8("gr\xfc\xdf"), "gr\xc3\xbc\xc3\x9f");
}

} // namespace
