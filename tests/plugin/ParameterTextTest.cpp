// Value texts of the thirteen parameters: the documented table, the sign rules
// at the edges, and how the texts are fitted into buffers.
#include "core/ParameterText.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using quillora::parameterName;
using quillora::parameterValueText;

// Compares the texts written for parameter values with literal strings, and watches the buffers
// they are written to. This helper gives the conversion 64 characters, enough for the whole text
// in most rows, and fails the calling test if the index is refused. Tests about fitting bypass it
// and pass a buffer of the host's length, some filled with a marker character so that a stray
// write shows. No state is kept between calls.
std::string text(int index, float value) {
    // Zero-filled, so the returned string is terminated even when nothing was written.
    std::array<char, 64> buf{};
    EXPECT_TRUE(parameterValueText(index, value, buf));
    return buf.data();
}

struct TextCase {
    int index;
    float value;
    const char* expected;
};

// The floats next to one half show that the sign follows the value and not the rounded number:
// just below gives "-0.0", just above "+0.0", and exactly 0.5 has no sign. For index 5 the same
// edge decides between "Pan" and "Trem".
const float justBelowHalf = std::nextafter(0.5f, 0.0f);
const float justAboveHalf = std::nextafter(0.5f, 1.0f);

// Rows for index 9 fit 50 times the value squared: 0.246 gives 3.026, shown as 3.0. Rows for index
// 10 fit one plus the truncated product of 31.9 and the value: 0.971 gives 30.97 and so 31 voices,
// 0.972 gives 31.007 and so 32. The rows at 2.0, -0.25 and 1.5 show that values outside 0..1 are
// not clamped: index 0 at 1.5 reads 200 x 1.5 - 100 = +200.
const TextCase kTable[] = {
    {0, 0.0f, "-100.0"},        {0, 0.5f, "0.0"},           {0, 1.0f, "+100.0"},
    {0, justBelowHalf, "-0.0"}, {0, justAboveHalf, "+0.0"}, {1, 0.0f, "-100.0"},
    {1, 0.5f, "0.0"},           {1, 1.0f, "+100.0"},        {1, 0.8f, "+60.0"},
    {2, 0.0f, "0.0"},           {2, 0.5f, "50.0"},          {2, 1.0f, "100.0"},
    {3, 0.25f, "25.0"},         {4, 0.0f, "0.07 Hz"},       {4, 0.5f, "1.65 Hz"},
    {4, 1.0f, "36.97 Hz"},      {4, 0.65f, "4.19 Hz"},      {4, 0.25f, "0.35 Hz"},
    {5, 0.0f, "Pan 100.0"},     {5, 0.5f, "Pan 0.0"},       {5, 1.0f, "Trem 100.0"},
    {5, 0.25f, "Pan 50.0"},     {5, 0.75f, "Trem 50.0"},    {5, justAboveHalf, "Trem 0.0"},
    {6, 0.5f, "50.0"},          {7, 1.0f, "100.0"},         {8, 0.0f, "-50.0 ct"},
    {8, 0.5f, "0.0 ct"},        {8, 1.0f, "+50.0 ct"},      {8, justBelowHalf, "-0.0 ct"},
    {9, 0.0f, "0.0 ct"},        {9, 0.5f, "12.5 ct"},       {9, 1.0f, "50.0 ct"},
    {9, 0.146f, "1.1 ct"},      {9, 0.246f, "3.0 ct"},      {10, 0.0f, "1 voices"},
    {10, 0.5f, "16 voices"},    {10, 1.0f, "32 voices"},    {10, 0.25f, "8 voices"},
    {10, 0.146f, "5 voices"},   {10, 0.031f, "1 voices"},   {10, 0.032f, "2 voices"},
    {10, 0.971f, "31 voices"},  {10, 0.972f, "32 voices"},  {10, 0.97f, "31 voices"},
    {10, 2.0f, "64 voices"},    {11, 0.0f, "0.0"},          {11, 0.5f, "100.0"},
    {11, 1.0f, "200.0"},        {12, 0.0f, "0.0"},          {12, 0.5f, "50.0"},
    {12, 1.0f, "100.0"},        {2, -0.25f, "-25.0"},       {0, 1.5f, "+200.0"},
};

TEST(ParameterText, FollowsTheTableWithItsSignRules) {
    for (const TextCase& c : kTable)
        EXPECT_EQ(text(c.index, c.value), c.expected)
            << "index " << c.index << " value " << c.value;
}

// Values far outside 0..1 keep the fixed-point format: a host's room of ten
// characters gets the start of the "%.2f Hz" text, not scientific notation.
const TextCase kHostLengthTable[] = {
    {4, 17.0f, "6148793650"}, {4, 103.0f, "1263555080"}, {4, 1e30f, "inf Hz"},
    {4, -1e30f, "0.00 Hz"},   {2, 1e30f, "1000000015"},
};

TEST(ParameterText, FarOutsideTheRangeTheHostSeesTheStartOfTheFixedText) {
    for (const TextCase& c : kHostLengthTable) {
        // The additional element is for the terminator, so ten characters of text remain.
        std::array<char, quillora::kParameterTextChars + 1> room;
        ASSERT_TRUE(parameterValueText(c.index, c.value, room));
        EXPECT_STREQ(room.data(), c.expected) << "index " << c.index << " value " << c.value;
    }
    // A tooltip's longer buffer shows more of the same digits.
    const std::string wide = text(4, 103.0f);
    // 63 digits and the terminator fill the 64 characters, so the decimal point and the unit are
    // cut off.
    EXPECT_EQ(wide.size(), 63u);
    EXPECT_EQ(wide.find_first_not_of("0123456789"), std::string::npos) << wide;
}

TEST(ParameterText, NamesAreTheDocumentedEightCharacterNames) {
    const char* names[] = {"Hardness", "Treble",  "Decay",   "Release", "ModRate",
                           "ModAmt",   "Overdrv", "VelSens", "Tuning",  "Random",
                           "MaxPoly",  "Stereo",  "Volume"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(parameterName(i), names[i]);
        EXPECT_LE(parameterName(i).size(), quillora::kParameterNameChars);
    }
    // The indices directly beside the range give an empty name instead of reading outside the
    // table.
    EXPECT_EQ(parameterName(13), "");
    EXPECT_EQ(parameterName(-1), "");
}

TEST(ParameterText, IndicesOutsideTheSetLeaveTheBufferAlone) {
    for (int index : {-1, 13, 102, std::numeric_limits<int>::min()}) {
        std::array<char, 16> buf;
        // The marker in the first position shows that a refused index does not even store a
        // terminator.
        buf.fill('x');
        EXPECT_FALSE(parameterValueText(index, 0.5f, buf));
        EXPECT_EQ(buf[0], 'x');
    }
}

TEST(ParameterText, EveryValueFitsTheBufferAndIsTerminated) {
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(),
                             1e30f,
                             -10.0f,
                             std::numeric_limits<float>::denorm_min()};
    for (int index = 0; index < 13; ++index) {
        for (float v : hostile) {
            // One element longer than the span handed over: the last one stays 'x' unless the
            // conversion writes past its room.
            std::array<char, quillora::kParameterTextChars + 2> buf;
            buf.fill('x');
            std::span<char> room(buf.data(), quillora::kParameterTextChars + 1);
            ASSERT_TRUE(parameterValueText(index, v, room));
            EXPECT_LE(std::strlen(buf.data()), quillora::kParameterTextChars);
            EXPECT_EQ(buf.back(), 'x') << "wrote past the room, index " << index;
        }
    }
    // Longer buffers (the editor's tooltips) get the whole text.
    EXPECT_EQ(text(2, 1e6f), "100000000.0");
    EXPECT_EQ(text(10, std::numeric_limits<float>::quiet_NaN()), "1 voices");
    // Beyond the 32-bit range the truncated count saturates instead of wrapping.
    EXPECT_EQ(text(10, 1e30f), "2147483649 voices");
    // The positive limit above, 2147483649, does not fit a signed 32-bit integer, so the printed
    // count needs a wider type. Negative infinity ends at the same text as -1e30, while NaN above
    // counts as zero and reads "1 voices".
    EXPECT_EQ(text(10, -1e30f), "-2147483646 voices");
    EXPECT_EQ(text(10, -std::numeric_limits<float>::infinity()), "-2147483646 voices");
}

TEST(ParameterText, TextsOfValuesInRangeAreAtMostTenCharacters) {
    // Steps of 0.001 with both ends included, 1001 values per index. "Trem 100.0" uses all ten
    // characters, so a longer word or another digit would be cut in a host.
    for (int index = 0; index < 13; ++index)
        for (int step = 0; step <= 1000; ++step)
            EXPECT_LE(text(index, static_cast<float>(step) / 1000.0f).size(),
                      quillora::kParameterTextChars);
}

} // namespace
