// PNG writing for tools and tests (the plug-in itself never writes pictures).
// Library quillora_gui_png; deterministic output for the same pixels.
#pragma once

#include "gui/CSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui {

std::vector<std::uint8_t> encodePng(const CSurface& image);
bool writePng(const CSurface& image, const std::string& path);

} // namespace gui
