// An 8-bit red, green, blue, alpha colour; alpha 255 is opaque, 0 invisible.
#pragma once

#include <cstdint>

namespace gui {

struct CColor {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;

    constexpr bool operator==(const CColor&) const = default;
    // Packed as the surfaces store pixels: bytes R, G, B, A in memory.
    constexpr std::uint32_t toPixel() const {
        return std::uint32_t(red) | std::uint32_t(green) << 8 | std::uint32_t(blue) << 16 |
               std::uint32_t(alpha) << 24;
    }
    static constexpr CColor fromPixel(std::uint32_t p) {
        return {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16),
                std::uint8_t(p >> 24)};
    }
};

inline constexpr CColor kTransparentCColor{0, 0, 0, 0};
inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreyCColor{127, 127, 127, 255};

} // namespace gui
