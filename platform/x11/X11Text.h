// Anti-aliased UTF-8 text for the X11 back-end's own drawing (pop-up menu,
// inline editor), through Xft with a font of Arial's metrics. One per drawable
// kind; the display connection is the window's own.
// May call: Xlib, Xft.
#pragma once

#include "gui/PlatformWindow.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <string_view>

namespace platform {

class X11Text {
public:
    // `pixelSize` is the font's height in pixels.
    X11Text(Display* display, int screen, Visual* visual, Colormap colormap, int pixelSize);
    ~X11Text();
    X11Text(const X11Text&) = delete;
    X11Text& operator=(const X11Text&) = delete;

    bool valid() const { return font_ != nullptr; }
    int ascent() const;
    int descent() const;
    int width(std::string_view utf8) const;
    // Draws with the baseline at y; `rgba` is 0xAABBGGRR like the kit's pixels.
    void draw(Drawable target, std::uint32_t rgba, int x, int y, std::string_view utf8);

private:
    Display* display_;
    Visual* visual_;
    Colormap colormap_;
    XftFont* font_ = nullptr;
    XftDraw* draw_ = nullptr;
    Drawable drawTarget_ = 0;
};

// The TrueColor pixel value of an 0xAABBGGRR colour.
unsigned long nativePixel(Visual* visual, std::uint32_t rgba);

constexpr std::uint32_t packColour(const gui::PlatformColour& c) {
    return std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16 |
           std::uint32_t(c.alpha) << 24;
}

} // namespace platform
