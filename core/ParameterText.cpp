#include "core/ParameterText.h"

#include "engine/EngineState.h"
#include "engine/Limits.h"
#include "engine/NumericLimits.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quillora {

namespace {

// Sign, the 309 digits of the largest double, point and two decimals.
constexpr std::size_t kLongestFixed = 1 + 309 + 1 + 2;

constexpr std::array<std::string_view, kNumParameters> kNames = {
    "Hardness", "Treble", "Decay",  "Release", "ModRate", "ModAmt", "Overdrv",
    "VelSens",  "Tuning", "Random", "MaxPoly", "Stereo",  "Volume"};

// A small text builder on a fixed buffer, long enough for every finite double
// in fixed notation with two decimals and a unit: a value far outside 0..1
// gives the start of its fixed-point text, never another format.
class TextBuilder {
public:
    TextBuilder& text(std::string_view s) {
        const std::size_t n = std::min(s.size(), room());
        std::memcpy(buf_.data() + len_, s.data(), n);
        len_ += n;
        return *this;
    }
    // printf's "%.<decimals>f", without depending on the C locale.
    TextBuilder& fixed(double x, int decimals) {
        std::array<char, kLongestFixed> digits;
        const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), x,
                                     std::chars_format::fixed, decimals);
        if (r.ec == std::errc{})
            text({digits.data(), static_cast<std::size_t>(r.ptr - digits.data())});
        return *this;
    }
    TextBuilder& integer(long long x) {
        auto r = std::to_chars(buf_.data() + len_, buf_.data() + len_ + room(), x);
        if (r.ec == std::errc{})
            len_ = static_cast<std::size_t>(r.ptr - buf_.data());
        return *this;
    }
    std::string_view view() const { return {buf_.data(), len_}; }

private:
    std::size_t room() const { return buf_.size() - len_; }
    std::array<char, kLongestFixed + 16> buf_{}; // room for a unit or prefix too
    std::size_t len_ = 0;
};

// "+%.1f" for strictly positive values, "%.1f" otherwise.
void signedOneDecimal(TextBuilder& t, double x) {
    if (x > 0.0)
        t.text("+");
    t.fixed(x, 1);
}

// One plus the whole part of 31.9 v, with the engine's conversion; unlike the
// engine's count it is not limited to the voices there are.
long long maxPolyVoices(double v) {
    return 1 - static_cast<long long>(truncToInt32(v * -31.9));
}

} // namespace

std::string_view parameterName(int index) {
    return isParameterIndex(index) ? kNames[static_cast<std::size_t>(index)] : std::string_view{};
}

bool parameterValueText(int index, float value, std::span<char> out) {
    if (index < 0 || index >= kNumParameters || out.empty())
        return false;
    const double v = value;
    TextBuilder t;
    switch (index) {
    case kHardness:
    case kTreble:
        signedOneDecimal(t, 200.0 * v - 100.0);
        break;
    case kModRate:
        t.fixed(std::exp(6.22 * v - 2.61), 2).text(" Hz");
        break;
    case kModAmt: {
        const double a = 200.0 * v;
        if (v > 0.5)
            t.text("Trem ").fixed(a - 100.0, 1);
        else
            t.text("Pan ").fixed(100.0 - a, 1);
        break;
    }
    case kTuning:
        signedOneDecimal(t, 100.0 * v - 50.0);
        t.text(" ct");
        break;
    case kRandom:
        t.fixed(50.0 * v * v, 1).text(" ct");
        break;
    case kMaxPoly:
        t.integer(maxPolyVoices(v)).text(" voices");
        break;
    case kStereo:
        t.fixed(200.0 * v, 1);
        break;
    default: // Decay, Release, Overdrv, VelSens, Volume
        t.fixed(100.0 * v, 1);
        break;
    }
    const std::string_view s = t.view();
    const std::size_t n = std::min(s.size(), out.size() - 1);
    std::memcpy(out.data(), s.data(), n);
    out[n] = '\0';
    return true;
}

} // namespace quillora
