// An owned RGBA image in memory (straight alpha, rows top to bottom): what the
// renderer draws into, what pictures decode into, what the platform shows.
#pragma once

#include "gui/CColor.h"
#include "gui/PlatformWindow.h"

#include <cstdint>
#include <vector>

namespace gui {

class CSurface {
public:
    CSurface() = default;
    CSurface(int width, int height, CColor fill = kTransparentCColor);
    // Takes `width * height` pixels in the packed order of CColor::toPixel.
    CSurface(int width, int height, std::vector<std::uint32_t> pixels);

    int width() const { return w; }
    int height() const { return h; }
    bool isEmpty() const { return w <= 0 || h <= 0; }

    CColor getPixel(int x, int y) const;   // transparent outside the image
    void setPixel(int x, int y, CColor c); // ignored outside the image
    std::uint32_t* row(int y) { return data.data() + static_cast<std::size_t>(y) * w; }
    const std::uint32_t* row(int y) const { return data.data() + static_cast<std::size_t>(y) * w; }
    const std::vector<std::uint32_t>& pixels() const { return data; }

    PixelSurface view() const { return {data.data(), w, h, w}; }

private:
    int w = 0, h = 0;
    std::vector<std::uint32_t> data;
};

} // namespace gui
