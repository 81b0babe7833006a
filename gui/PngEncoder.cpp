/*
 * Compresses a surface to PNG in memory through stb_image_write, and can then store the result on
 * disk.
 */
#include "gui/PngEncoder.h"

#include <fstream>

#define STBIW_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace gui {

namespace {
// The writer passes its output to this callback, possibly in several pieces, so each call appends
// to the vector behind `context`.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<std::uint8_t> encodePng(const CSurface& image) {
    std::vector<std::uint8_t> out;
    if (image.isEmpty())
        return out;
    // Rows are tightly packed, hence a stride of four bytes per pixel.
    stbi_write_png_to_func(appendBytes, &out, image.width(), image.height(), 4,
                           image.pixels().data(), image.width() * 4);
    return out;
}

bool writePng(const CSurface& image, const std::string& path) {
    const auto bytes = encodePng(image);
    // Checked before opening, because opening would truncate an existing file.
    if (bytes.empty())
        return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace gui
