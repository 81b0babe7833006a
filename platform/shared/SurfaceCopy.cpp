/*
 * Clips a requested area to what both the window and the surface hold, then converts that part;
 * the copy checks no bounds itself, so it needs a rectangle that has been clipped.
 */
#include "platform/shared/SurfaceCopy.h"

#include <algorithm>

namespace platform {

gui::PlatformRect visibleArea(const gui::PlatformRect& area, int width, int height,
                              const gui::PixelSurface& surface) {
    return {std::max(area.left, 0), std::max(area.top, 0),
            std::min({area.right, width, surface.width}),
            std::min({area.bottom, height, surface.height})};
}

void copyAsXrgb(const gui::PixelSurface& surface, const gui::PlatformRect& area,
                std::uint32_t* target, std::size_t targetStride) {
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* source = surface.pixels + static_cast<std::size_t>(y) * surface.stride;
        std::uint32_t* row = target + static_cast<std::size_t>(y) * targetStride;
        for (int x = area.left; x < area.right; ++x) {
            // For example 0xff112233 becomes 0x00332211; the green byte stays in place.
            const std::uint32_t p = source[x]; // R in the low byte: swap R and B, drop A
            row[x] = ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff);
        }
    }
}

} // namespace platform
