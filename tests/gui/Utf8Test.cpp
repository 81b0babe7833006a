/*
 * Checks the UTF-8 helpers on literal byte strings: stepping, counting, decoding, truncating,
 * encoding and repairing. The tests hold them to one rule: a byte that belongs to no well-formed
 * sequence is a character of its own and decodes to U+FFFD. Steppers, counter, decoder and repair
 * therefore have to agree on where characters begin. The tests share no state.
 */
#include "gui/Utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Utf8, StepsOverWholeCharactersBothWays) {
    const std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb9"; // a é € 🎹
    // Byte offsets where characters of 1, 2, 3 and 4 bytes begin, plus the end; each neighbouring
    // pair is stepped forwards and backwards.
    const std::size_t boundaries[] = {0, 1, 3, 6, 10};
    for (std::size_t i = 0; i + 1 < std::size(boundaries); ++i) {
        EXPECT_EQ(gui::nextCharacter(text, boundaries[i]), boundaries[i + 1]);
        EXPECT_EQ(gui::previousCharacter(text, boundaries[i + 1]), boundaries[i]);
    }
    EXPECT_EQ(gui::countCharacters(text), 4u);
    EXPECT_EQ(gui::decodeCharacter(text, 3), U'\u20ac');
    EXPECT_EQ(gui::decodeCharacter(text, 6), U'\U0001F3B9');
}

TEST(Utf8, CountsEachInvalidByteAsOneCharacter) {
    // The lead byte 0xC3 is followed by 'x', not a continuation, so it stands alone; stepping back
    // from 3 must likewise not join 0x80 to the 'x'.
    const std::string broken = "\xc3x\x80\xff";
    EXPECT_EQ(gui::countCharacters(broken), 4u);
    EXPECT_EQ(gui::decodeCharacter(broken, 0), U'\ufffd');
    EXPECT_EQ(gui::previousCharacter(broken, 3), 2u);
}

TEST(Utf8, RejectsOverlongSurrogateAndOutOfRangeForms) {
    struct Case {
        const char* bytes;
        char32_t first; // what the first byte decodes to
    };
    const Case cases[] = {
        {"\xc0\xaf", U'\ufffd'},         // overlong '/'
        {"\xe0\x80\xaf", U'\ufffd'},     // overlong '/'
        {"\xf0\x80\x80\xaf", U'\ufffd'}, // overlong '/'
        {"\xed\xa0\x80", U'\ufffd'},     // U+D800
        {"\xf4\x90\x80\x80", U'\ufffd'}, // U+110000
        {"\xe0\xa0\x80", U'\u0800'},     // the smallest three-byte form
        {"\xed\x9f\xbf", U'\ud7ff'},     // just below the surrogates
        {"\xf4\x8f\xbf\xbf", U'\U0010FFFF'},
    };
    for (const Case& c : cases) {
        const std::string text = c.bytes;
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_EQ(gui::decodeCharacter(text, 0), c.first);
        // A rejected form falls apart into single bytes, so the overlong "\xe0\x80\xaf" counts as
        // 3, while a valid one counts as 1.
        const std::size_t expectedCount = c.first == U'\ufffd' ? text.size() : 1;
        EXPECT_EQ(gui::countCharacters(text), expectedCount);
    }
}

TEST(Utf8, NextCodePointDecodesAndAdvancesLikeTheSteppers) {
    const std::string text = "a\xc3\xa9\xe2\x82x\xf0\x9f\x8e\xb9";
    std::vector<char32_t> decoded;
    for (std::size_t pos = 0; pos < text.size();) {
        // Taken before decoding, because nextCodePoint moves pos itself.
        const std::size_t expectedNext = gui::nextCharacter(text, pos);
        decoded.push_back(gui::nextCodePoint(text, pos));
        EXPECT_EQ(pos, expectedNext);
    }
    const std::vector<char32_t> expected = {U'a',      U'\u00e9', U'\ufffd',
                                            U'\ufffd', U'x',      U'\U0001F3B9'};
    EXPECT_EQ(decoded, expected);
}

TEST(Utf8, TruncatesOnlyAtCharacterBoundaries) {
    // The literal is split because "\xacb" would be read as a single hex escape.
    const std::string text = "a\xe2\x82\xac"
                             "b"; // a € b
    // Indexed by the byte limit: the euro sign fills bytes 1 to 3, so limits 2 and 3 still keep
    // only "a", and limit 6 exceeds the 5 bytes and keeps them all.
    const std::size_t keptFor[] = {0, 1, 1, 1, 4, 5, 5};
    for (std::size_t limit = 0; limit < std::size(keptFor); ++limit)
        EXPECT_EQ(gui::truncateUtf8(text, limit), text.substr(0, keptFor[limit])) << limit;
}

TEST(Utf8, EncodesAndConvertsLatin1) {
    std::string out;
    for (char32_t c : {U'A', U'\u00fc', U'\u20ac', U'\U0001F3B9', char32_t(0xd800)})
        gui::appendUtf8(out, c);
    EXPECT_EQ(out, "A\xc3\xbc\xe2\x82\xac\xf0\x9f\x8e\xb9\xef\xbf\xbd");
    EXPECT_EQ(gui::latin1ToUtf8("gr\xfc\xdf"), "gr\xc3\xbc\xc3\x9f");
}

TEST(Utf8, WellFormedTextKeepsGoodSequencesAndReplacesEachBadByte) {
    EXPECT_EQ(gui::wellFormedUtf8("R\xc3\xa9 \xe2\x82\xac"), "R\xc3\xa9 \xe2\x82\xac");
    // A stray continuation, a cut sequence and an encoded surrogate.
    EXPECT_EQ(gui::wellFormedUtf8("a\x80"
                                  "b\xe2\x82"
                                  "c\xed\xa0\x80"),
              "a\xef\xbf\xbd"
              "b\xef\xbf\xbd\xef\xbf\xbd"
              "c\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
}

} // namespace
