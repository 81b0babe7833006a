// Decodes a PNG into straight 8-bit RGBA for the picture checks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace arttest {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// An empty image (0 x 0) when the bytes are not a PNG.
Image decodePng(std::span<const std::uint8_t> bytes);

} // namespace arttest
