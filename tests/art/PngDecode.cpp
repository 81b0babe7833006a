/*
 * Decodes PNG bytes with stb_image, compiled in here with static functions and its PNG reader
 * only.
 */
#include "art/PngDecode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace arttest {

Image decodePng(std::span<const std::uint8_t> bytes) {
    Image image;
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds; channels receives the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                            &image.width, &image.height, &channels, 4);
    if (pixels == nullptr) {
        return {};
    }
    // The vector gets its own copy, so the decoder's buffer can be freed at once.
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace arttest
