/*
 * Fills the picture once, at construction, from a named resource, PNG bytes or ready pixels, which
 * are moved in.
 */
#include "gui/CBitmap.h"

#include "gui/PlatformWindow.h"
#include "gui/PngDecoder.h"

#include <utility>

namespace gui {

CBitmap::CBitmap(std::string_view resourceName) : image(decodePng(findResource(resourceName))) {}

CBitmap::CBitmap(std::span<const std::uint8_t> pngBytes) : image(decodePng(pngBytes)) {}

CBitmap::CBitmap(CSurface pixels) : image(std::move(pixels)) {}

} // namespace gui
