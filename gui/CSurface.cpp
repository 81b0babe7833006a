/*
 * Builds pixel buffers and gives bounds-checked access to single pixels.
 */
#include "gui/CSurface.h"

#include <utility>

namespace gui {

// Negative sizes become 0, and the cast widens the product before it could overflow an int.
CSurface::CSurface(int width, int height, CColor fill)
    : w(width > 0 ? width : 0), h(height > 0 ? height : 0),
      data(static_cast<std::size_t>(w) * h, fill.toPixel()) {}

CSurface::CSurface(int width, int height, std::vector<std::uint32_t> pixels)
    : w(width > 0 ? width : 0), h(height > 0 ? height : 0), data(std::move(pixels)) {
    // Missing pixels are filled with 0 and surplus ones dropped, so row() stays within the buffer.
    data.resize(static_cast<std::size_t>(w) * h, 0);
}

CColor CSurface::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return kTransparentCColor;
    return CColor::fromPixel(row(y)[x]);
}

void CSurface::setPixel(int x, int y, CColor c) {
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    row(y)[x] = c.toPixel();
}

} // namespace gui
