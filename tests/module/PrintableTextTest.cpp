// Names from files on the terminal: what a terminal would obey as a control
// becomes '?', every printable character stays as it is.
#include "tools/quillora-render/performance/PrintableText.h"

#include <gtest/gtest.h>

namespace quillora::test {
namespace {

TEST(PrintableText, ReplacesControlsAndMalformedBytesAndKeepsTheRest) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Rhodes Mk I", "Rhodes Mk I"},
        {"Caf\xc3\xa9 \xe2\x80\x93 \xe9\x9f\xb3", "Caf\xc3\xa9 \xe2\x80\x93 \xe9\x9f\xb3"},
        {"\x1b[2J\x1b]0;title\x07", "?[2J?]0;title?"}, // ESC, BEL
        {"tab\there\r\n", "tab?here??"},
        {"del\x7f", "del?"},
        {"csi\xc2\x9b"
         "31m",
         "csi?31m"}, // U+009B, the one-character CSI
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {"lone\x9b", "lone?"},
        {"cut\xe2\x80", "cut??"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::printableText(c.text), c.shown) << ::testing::PrintToString(c.text);
}

} // namespace
} // namespace quillora::test
