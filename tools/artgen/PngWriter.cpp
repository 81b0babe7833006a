/*
 * Encodes a Canvas to PNG bytes in memory and writes byte vectors to disk as separate steps, so
 * encoded pictures can be used without a file; both steps throw std::runtime_error on failure.
 */
#include "tools/artgen/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_WINDOWS_UTF8
#include <stb_image_write.h>

#include <fstream>
#include <stdexcept>

namespace artgen {

std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
    std::vector<std::uint8_t> rgba = canvas.toRgba8();
    std::vector<std::uint8_t> png;
    // A global of stb_image_write, so it has to be set before the encoder runs.
    stbi_write_png_compression_level = 9;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(sink, &png, canvas.width(), canvas.height(), 4, rgba.data(),
                                canvas.width() * 4)) {
        throw std::runtime_error("PNG encoding failed");
    }
    return png;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close(); // a small file sits in the buffer until here
    // The stream's error state sticks, so this one test catches a failed open, write or final
    // flush.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

} // namespace artgen
