// Encodes a Canvas as an 8-bit RGBA PNG with stb_image_write, whose encoder has
// no timestamps or other varying fields: the same pixels give the same bytes.
#pragma once

#include "tools/artgen/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

std::vector<std::uint8_t> encodePng(const Canvas& canvas);
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace artgen
