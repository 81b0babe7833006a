/*
 * Splits, decodes and builds UTF-8 around one private check, validLength, which tells how many
 * bytes the character at an offset takes. Stepping and decoding both ask it, so they agree on
 * where a character ends and nextCodePoint can pair them. appendUtf8 is the encoder through which
 * both whole-string conversions build their result. No state is kept between calls.
 */
#include "gui/Utf8.h"

namespace gui {
namespace {

// Length announced by the lead byte alone. 0 covers the bytes that cannot lead: continuation bytes
// 80 to BF, C0 and C1, which could only start overlong forms, and F5 upwards, beyond U+10FFFF.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

// Length of a well-formed sequence at pos, 0 when it is not one. The second
// byte's range after E0, ED, F0 and F4 keeps out overlong forms, surrogates and
// values beyond U+10FFFF.
std::size_t validLength(std::string_view text, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t n = sequenceLength(lead);
    // Must precede the loop, which reads up to pos + n - 1. The caller has already made sure that
    // pos itself is below text.size().
    if (n == 0 || pos + n > text.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if (!isContinuation(text[pos + i]))
            return 0;
    if (n > 2) {
        const auto second = static_cast<unsigned char>(text[pos + 1]);
        if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) ||
            (lead == 0xf0 && second < 0x90) || (lead == 0xf4 && second >= 0x90))
            return 0;
    }
    return n;
}

} // namespace

std::size_t nextCharacter(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return text.size();
    std::size_t n = validLength(text, pos);
    return pos + (n == 0 ? 1 : n);
}

std::size_t previousCharacter(std::string_view text, std::size_t pos) {
    if (pos == 0)
        return 0;
    pos = pos > text.size() ? text.size() : pos;
    // A start counts only if its character ends exactly at pos. With C3 A9 and pos 2, A9 yields 0,
    // then C3 yields 2, so the result is 0. If no start fits, the step is one byte.
    for (std::size_t back = 1; back <= 4 && back <= pos; ++back)
        if (validLength(text, pos - back) == back)
            return pos - back;
    return pos - 1;
}

char32_t decodeCharacter(std::string_view text, std::size_t pos) {
    // A NUL byte also decodes to 0, so callers tell the end by pos, not by the result.
    if (pos >= text.size())
        return 0;
    std::size_t n = validLength(text, pos);
    if (n == 0)
        return 0xfffd;
    auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i]));
    };
    if (n == 1)
        return byte(0);
    // The mask leaves the lead's payload bits: 1F, 0F or 07 for two, three or four bytes. E2 82 AC
    // builds up as 2, 82, 20AC (hex).
    char32_t c = byte(0) & (0x7f >> n);
    for (std::size_t i = 1; i < n; ++i)
        c = (c << 6) | (byte(i) & 0x3f);
    return c;
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    const char32_t c = decodeCharacter(text, pos);
    pos = nextCharacter(text, pos);
    return c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        c = 0xfffd;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

std::size_t countCharacters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos = nextCharacter(text, pos))
        ++count;
    return count;
}

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    for (char c : latin1)
        appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string wellFormedUtf8(std::string_view text) {
    std::string out;
    for (std::size_t pos = 0; pos < text.size();)
        appendUtf8(out, nextCodePoint(text, pos));
    return out;
}

std::string truncateUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return std::string(text);
    // text[end] is the first byte dropped, and it exists because the text is longer than maxBytes.
    // For 61 C3 A9 cut at 2 it is A9, so end moves to 1 and only 61 remains.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the start of the split character.
    while (end > 0 && isContinuation(text[end]))
        --end;
    return std::string(text.substr(0, end));
}

} // namespace gui
