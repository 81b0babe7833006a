/*
 * Decodes PNG bytes held in memory into a surface of 32-bit pixels, through a copy of stb_image
 * private to this source file.
 */
#include "gui/PngDecoder.h"

#include <climits>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace gui {

CSurface decodePng(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so longer input is refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return {};
    int width = 0, height = 0, channels = 0;
    // The final 4 requests four channels whatever the source holds, which the 4-byte copy below
    // relies on.
    unsigned char* rgba = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &width, &height, &channels, 4);
    if (!rgba)
        return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Bytes R, G, B, A in memory are exactly the packed pixel order.
    std::memcpy(pixels.data(), rgba, pixels.size() * 4);
    stbi_image_free(rgba);
    return CSurface(width, height, std::move(pixels));
}

} // namespace gui
