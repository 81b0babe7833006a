// Copies texts into buffers that hosts hand us: never more than the given
// number of characters, always terminated. Portable, standard library only.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vst {

// Customary text limits of the interface (characters, without the terminator).
inline constexpr std::size_t kVstMaxProgNameLen = 24;
inline constexpr std::size_t kVstMaxParamStrLen = 8;
inline constexpr std::size_t kVstMaxEffectNameLen = 32;
inline constexpr std::size_t kVstMaxVendorStrLen = 64;
inline constexpr std::size_t kVstMaxProductStrLen = 64;

// Writes at most maxChars characters of text and a terminating zero to dest
// (maxChars + 1 bytes at most). Does nothing when dest is null.
inline void copyText(char* dest, std::string_view text, std::size_t maxChars) {
    if (dest == nullptr)
        return;
    const std::size_t n = text.size() < maxChars ? text.size() : maxChars;
    std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// Reads a host's zero-terminated text without looking past maxChars bytes.
inline std::string_view boundedText(const char* text, std::size_t maxChars) {
    if (text == nullptr)
        return {};
    const void* end = std::memchr(text, '\0', maxChars);
    return {text, end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : maxChars};
}

} // namespace vst
