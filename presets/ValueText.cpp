#include "presets/ValueText.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace quillora {
namespace {

constexpr int kSignificantDigits = 6;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// to_chars writes at least two exponent digits; the file format wants three.
std::string widenExponent(std::string_view text) {
    const auto e = text.find('e');
    if (e == std::string_view::npos)
        return std::string(text);
    std::string out(text.substr(0, e + 2)); // mantissa, 'e' and the sign
    const std::string_view digits = text.substr(e + 2);
    for (size_t n = digits.size(); n < 3; ++n)
        out += '0';
    out += digits;
    return out;
}

// Narrowing that never leaves the float range undefined: beyond the largest
// float the value rounds to it or to infinity by the round-to-nearest rule.
float toNearestFloat(double d) {
    if (std::isnan(d))
        return 0.0f;
    const double magnitude = std::fabs(d);
    if (magnitude <= FLT_MAX)
        return static_cast<float>(d);
    const double halfwayToOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    const float limited =
        magnitude < halfwayToOverflow ? FLT_MAX : std::numeric_limits<float>::infinity();
    return std::signbit(d) ? -limited : limited;
}

struct NumberPrefix {
    std::string text; // digits, '.', 'e' and exponent sign, ready for from_chars
    bool negative = false;
    // Decimal exponent of the leading digit, for telling overflow from underflow.
    long long magnitude = 0;
    bool allZero = true;
};

// Scans the prefix rule; false when there is no number at all.
bool scanPrefix(std::string_view s, NumberPrefix& out) {
    size_t i = 0;
    while (i < s.size() && isSpace(s[i]))
        ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        out.negative = s[i] == '-';
        ++i;
    }
    long long digitsBeforePoint = 0;
    long long leadingZerosAfterPoint = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    int digitCount = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (isDigit(c)) {
            ++digitCount;
            if (c != '0')
                seenNonZero = true;
            if (!seenPoint && seenNonZero)
                ++digitsBeforePoint;
            if (seenPoint && !seenNonZero)
                ++leadingZerosAfterPoint;
            out.text += c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            out.text += c;
        } else {
            break;
        }
    }
    if (digitCount == 0)
        return false;
    out.allZero = !seenNonZero;
    out.magnitude = digitsBeforePoint > 0 ? digitsBeforePoint - 1 : -(leadingZerosAfterPoint + 1);

    // The exponent counts only when letter and at least one digit are there.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            negativeExponent = s[j] == '-';
            ++j;
        }
        if (j < s.size() && isDigit(s[j])) {
            out.text += 'e';
            if (negativeExponent)
                out.text += '-';
            long long exponent = 0;
            for (; j < s.size() && isDigit(s[j]); ++j) {
                out.text += s[j];
                if (exponent < 1'000'000'000)
                    exponent = exponent * 10 + (s[j] - '0');
            }
            out.magnitude += negativeExponent ? -exponent : exponent;
        }
    }
    return true;
}

} // namespace

std::string formatValue(float value) {
    if (std::isnan(value))
        return "0";
    if (std::isinf(value))
        value = std::signbit(value) ? -FLT_MAX : FLT_MAX;
    std::array<char, 32> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                      std::chars_format::general, kSignificantDigits);
    return widenExponent(std::string_view(buffer.data(), result.ptr - buffer.data()));
}

float parseValue(std::string_view token) {
    NumberPrefix prefix;
    if (!scanPrefix(token, prefix))
        return 0.0f;
    double d = 0.0;
    const char* first = prefix.text.data();
    const char* last = first + prefix.text.size();
    const auto result = std::from_chars(first, last, d, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as strtod would.
        d = (!prefix.allZero && prefix.magnitude > 0) ? std::numeric_limits<double>::infinity()
                                                      : 0.0;
    } else if (result.ec != std::errc()) {
        d = 0.0;
    }
    return toNearestFloat(prefix.negative ? -d : d);
}

} // namespace quillora
