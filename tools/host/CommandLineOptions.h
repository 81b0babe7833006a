// The command-line pieces both host programs share: the error a wrong option
// raises and the reading of a bounded number. Parsing only; calls nothing.
#pragma once

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace quillora::host {

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <typename T>
std::string shownBound(T v) {
    if constexpr (std::is_integral_v<T>) {
        return std::to_string(v);
    } else {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(v));
        return text;
    }
}

} // namespace detail

// The value of `option` read from `text`, from low to high; numbers never
// depend on the locale.
template <typename T>
T boundedNumber(const std::string& option, const std::string& text, T low, T high) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !(value >= low && value <= high))
        throw UsageError(option + " wants a number from " + detail::shownBound(low) + " to " +
                         detail::shownBound(high) + ", not '" + text + "'");
    return value;
}

} // namespace quillora::host
