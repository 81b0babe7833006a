// The program line: what writeLine puts out and what parseLine accepts.
#include "ProgramFixtures.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

namespace quillora::test {
namespace {

// The text of kDefaultValues with the name Empty; the writing and the reading test share it, which
// ties both directions together.
const std::string kDefaultLine = "0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 Empty";

struct WriteCase {
    const char* what;
    Values values;
    std::string name;
    std::string line; // without the line end
};

TEST(ProgramLineWriting, WritesThirteenValuesEachWithASpaceThenTheNameAndCrLf) {
    // The text keeps six significant digits, so 0.9999999 becomes 1 and 1234567 becomes
    // 1.23457e+006. Exponents have three digits, and an empty name still leaves the space after
    // the thirteenth value.
    const WriteCase cases[] = {
        {"the default record", kDefaultValues, "Empty", kDefaultLine},
        {"an empty name", kDefaultValues, "", "0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 "},
        {"spaces kept in the name", kDefaultValues, " two  spaces ",
         "0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1  two  spaces "},
        {"small, long and out-of-range values",
         {0.00001f, 0.123456789f, 0.9999999f, -0.3f, 7, 0.0001f, 0.00005f, 1234567, 0, 0, 0, 0, 0},
         "x",
         "1e-005 0.123457 1 -0.3 7 0.0001 5e-005 1.23457e+006 0 0 0 0 0 x"},
        {"a full 24-byte name", kDefaultValues, "ABCDEFGHIJKLMNOPQRSTUVWX",
         "0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 ABCDEFGHIJKLMNOPQRSTUVWX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineOf(makeProgram(c.values, c.name)), c.line + "\r\n") << c.what;
    // Eight values of three characters, five of one, thirteen spaces and the five letters of the
    // name: 24 + 5 + 13 + 5 = 47.
    EXPECT_EQ(kDefaultLine.size(), 47u);
}

TEST(ProgramLineWriting, WritesNonFiniteValuesSoTheLineStillReadsBack) {
    const float inf = std::numeric_limits<float>::infinity();
    Values v = kDefaultValues;
    v[0] = std::numeric_limits<float>::quiet_NaN();
    v[1] = inf;
    v[2] = -inf;
    const std::string line = lineOf(makeProgram(v, "Odd"));
    // Not-a-number is written as 0 and an infinity as the largest float rounded to six digits.
    // That text lies just below the true maximum, so it reads back finite instead of overflowing.
    EXPECT_EQ(line, "0 3.40282e+038 -3.40282e+038 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 Odd\r\n");

    // Starts from values near 0.7, so a rejected line would fail the checks below instead of
    // passing on leftovers.
    Program back = untouchedProgram();
    // The last two characters, carriage return and line feed, are taken off first because
    // parseLine keeps a carriage return as part of the name.
    back.parseLine(line.substr(0, line.size() - 2));
    EXPECT_EQ(back.value(0), 0.0f);
    EXPECT_EQ(back.value(1), 3.40282e38f);
    EXPECT_EQ(back.value(2), -3.40282e38f);
    EXPECT_STREQ(back.name(), "Odd");
}

// A stream whose numbers would use a decimal comma and digit grouping.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The grouping string holds the byte 3, not the digit character: groups of three, repeated to
    // the left, which turn 1234567 into 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};

TEST(ProgramLineWriting, IgnoresTheStreamLocale) {
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new CommaPunct));
    out << 0.5 << ' ' << 1234567;
    ASSERT_EQ(out.str(), "0,5 1.234.567"); // the facet is in effect
    // Clears only the text; the imbued locale stays, so writeLine meets the same comma and
    // grouping.
    out.str("");
    makeProgram({0.5f, 1234567.0f, 0.00001f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "A").writeLine(out);
    EXPECT_EQ(out.str(), "0.5 1.23457e+006 1e-005 0 0 0 0 0 0 0 0 0 0 A\r\n");
}

// The C library's own locale (process-wide, so only in this test process).
class CommaCLocale : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252", "German", "de-DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
                // A name is accepted only if printf really prints a comma, since the locale's name
                // alone does not prove that.
                if (std::string(buffer) == "0,5")
                    return;
            }
        }
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaCLocale, LeavesWritingAndReadingUnchanged) {
    const Program p = makeProgram({0.5f, 0.25f, 0.00001f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "Komma");
    EXPECT_EQ(lineOf(p), "0.5 0.25 1e-005 0 0 0 0 0 0 0 0 0 1 Komma\r\n");
    Program back;
    back.parseLine("0.5 0.25 1e-005 0 0 0 0 0 0 0 0 0 1 Komma");
    EXPECT_TRUE(sameProgram(back, p));
    // back still holds 0.5 from the previous line, so 0 shows that this line was accepted and that
    // its first token was read only up to the comma.
    back.parseLine("0,5 0 0 0 0 0 0 0 0 0 0 0 0 x");
    EXPECT_EQ(back.value(0), 0.0f); // a comma is never a decimal separator
}

// A rejected line and thirteen zeros are different results: std::nullopt demands that the program
// keeps its old content, Values{} that each value becomes 0.
struct ParseCase {
    const char* what;
    std::string line;
    std::optional<Values> values; // empty: the line is rejected
    std::string name;
};

// "0.01 0.02 ... 0.13": thirteen distinct numbers to see shifts.
std::string numbered(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i)
        s += (i > from ? " 0." : "0.") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return s;
}
constexpr Values kNumbered{0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f,
                           0.08f, 0.09f, 0.10f, 0.11f, 0.12f, 0.13f};
// The empty token takes index 3 and reads as 0, so 0.04 to 0.12 move up one place and 0.13 is left
// over for the name.
constexpr Values kNumberedWithGapAt3{0.01f, 0.02f, 0.03f, 0,     0.04f, 0.05f, 0.06f,
                                     0.07f, 0.08f, 0.09f, 0.10f, 0.11f, 0.12f};
constexpr Values kNumberedShifted{0,     0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f,
                                  0.07f, 0.08f, 0.09f, 0.10f, 0.11f, 0.12f};

TEST(ProgramLineReading, FollowsTheTokenRules) {
    const std::string v13 = numbered(1, 13);
    // A space closes a token, even an empty one, and a thirteenth token without a closing space
    // counts if it is not empty. So v13 alone is enough, and so are 13 bare spaces, but 12 tokens
    // and a trailing space are not. Of the name, one trailing space is dropped and at most 24
    // bytes are kept: an a and twelve two-byte characters make 25 bytes, which leaves half of the
    // last one.
    const ParseCase cases[] = {
        {"the default line", kDefaultLine, kDefaultValues, "Empty"},
        {"an empty name after the 13th space", v13 + " ", kNumbered, ""},
        {"13 tokens and no 13th space", v13, kNumbered, ""},
        {"a leading space in the name", v13 + "  lead", kNumbered, " lead"},
        {"one trailing space dropped", v13 + " End ", kNumbered, "End"},
        {"only one of two trailing spaces dropped", v13 + " End  ", kNumbered, "End "},
        {"a name of one space", v13 + "  ", kNumbered, ""},
        {"two spaces inside the name", v13 + " a  b", kNumbered, "a  b"},
        {"a 14th number starts the name", v13 + " 0.9 Name", kNumbered, "0.9 Name"},
        {"a 14th number alone is the name", v13 + " 0.9", kNumbered, "0.9"},
        {"two spaces give an empty 4th token", numbered(1, 3) + "  " + numbered(4, 13) + " Nm",
         kNumberedWithGapAt3, "0.13 Nm"},
        {"a leading space gives an empty 1st token", " " + v13 + " Nm", kNumberedShifted,
         "0.13 Nm"},
        {"a tab belongs to its token", "\t0.5" + v13.substr(4) + " a\tb",
         Values{0.5f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 0.10f, 0.11f, 0.12f,
                0.13f},
         "a\tb"},
        {"a carriage return is part of the name", v13 + " Name\r", kNumbered, "Name\r"},
        {"values are not clamped", "7 -0.3 2 0.5abc +0.5 .5 abc 1e-005 1d-5 0 0 0 0 x",
         Values{7, -0.3f, 2, 0.5f, 0.5f, 0.5f, 0, 0.00001f, 0.00001f, 0, 0, 0, 0}, "x"},
        {"a long name is cut to 24 bytes", v13 + " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", kNumbered,
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"25 bytes less the trailing space fit", v13 + " ABCDEFGHIJKLMNOPQRSTUVWX ", kNumbered,
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"a cut may split a multi-byte character",
         v13 + " a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
               "\xC3\xA9\xC3\xA9",
         kNumbered,
         "a\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3"},
        {"12 tokens", numbered(1, 12), std::nullopt, ""},
        {"12 tokens and a trailing space", numbered(1, 12) + " ", std::nullopt, ""},
        {"an empty line", "", std::nullopt, ""},
        {"text without spaces", "NoSpacesAtAll", std::nullopt, ""},
        {"only spaces, fewer than 13", std::string(12, ' '), std::nullopt, ""},
        {"13 spaces give 13 empty tokens", std::string(13, ' '), Values{}, ""},
    };
    for (const auto& c : cases) {
        const Program before = untouchedProgram();
        Program p = before;
        p.parseLine(c.line);
        // A rejected line must change nothing, not even the values that could be read from it. The
        // continue also keeps the empty optional from being dereferenced below.
        if (!c.values) {
            EXPECT_TRUE(sameProgram(p, before)) << c.what;
            continue;
        }
        EXPECT_EQ(valuesOf(p), *c.values) << c.what;
        EXPECT_EQ(std::string(p.name()), c.name) << c.what;
    }
}

} // namespace
} // namespace quillora::test
