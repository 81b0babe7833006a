// A picture: PNG data decoded once into straight-alpha RGBA. Reference
// counted; views that show it remember it. Loaded by resource name through
// the platform's findResource (the name's case does not matter), or from
// bytes or pixels for tools and tests. A picture that cannot be decoded is
// empty (0 x 0) and draws nothing.
#pragma once

#include "gui/CReferenceCounter.h"
#include "gui/CSurface.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace gui {

class CBitmap : public CReferenceCounter {
public:
    explicit CBitmap(std::string_view resourceName);
    explicit CBitmap(std::span<const std::uint8_t> pngBytes);
    explicit CBitmap(CSurface pixels);

    int getWidth() const { return image.width(); }
    int getHeight() const { return image.height(); }
    bool isLoaded() const { return !image.isEmpty(); }
    const CSurface& surface() const { return image; }

private:
    CSurface image;
};

} // namespace gui
