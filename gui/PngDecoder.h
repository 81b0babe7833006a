// PNG bytes to an RGBA surface (stb_image, PNG only). Empty on any fault.
#pragma once

#include "gui/CSurface.h"

#include <cstdint>
#include <span>

namespace gui {

CSurface decodePng(std::span<const std::uint8_t> bytes);

} // namespace gui
