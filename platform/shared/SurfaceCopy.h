// Copying the kit's RGBA surface into a back-end's own pixel buffer: what both
// the GDI and the X11 blit do before they show an area. Plain numbers only, so
// this file includes no system header.
// May call: the standard library, gui/PlatformWindow.h.
#pragma once

#include "gui/PlatformWindow.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// The part of `area` that lies inside both a window of `width` by `height`
// pixels and the surface; right <= left or bottom <= top when nothing does.
gui::PlatformRect visibleArea(const gui::PlatformRect& area, int width, int height,
                              const gui::PixelSurface& surface);

// Copies a visible `area` of the surface to the same place in `target`, whose
// rows are `targetStride` pixels apart, as 0x00RRGGBB (blue in the low byte:
// GDI's 32-bit DIB and the common 24-bit X visual).
void copyAsXrgb(const gui::PixelSurface& surface, const gui::PlatformRect& area,
                std::uint32_t* target, std::size_t targetStride);

} // namespace platform
