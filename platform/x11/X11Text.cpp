/*
 * Wraps one Xft font, opened once, and a drawing context that is created on the first draw() and
 * then moved from drawable to drawable. If no font opens, the object stays usable: sizes are 0 and
 * draw() does nothing. nativePixel() serves plain Xlib drawing, which needs colours in the
 * visual's own bit layout.
 */
#include "platform/x11/X11Text.h"

#include <bit>
#include <string>

namespace platform {

X11Text::X11Text(Display* display, int screen, Visual* visual, Colormap colormap, int pixelSize)
    : display_(display), visual_(visual), colormap_(colormap) {
    // A size of 0 or less falls back to 12, giving for example "Arial:pixelsize=12".
    std::string size = std::to_string(pixelSize > 0 ? pixelSize : 12);
    for (const char* family : {"Arial", "Liberation Sans", "sans-serif"}) {
        std::string name = std::string(family) + ":pixelsize=" + size;
        font_ = XftFontOpenName(display_, screen, name.c_str());
        if (font_)
            break;
    }
}

X11Text::~X11Text() {
    if (draw_)
        XftDrawDestroy(draw_);
    if (font_)
        XftFontClose(display_, font_);
}

int X11Text::ascent() const {
    return font_ ? font_->ascent : 0;
}
int X11Text::descent() const {
    return font_ ? font_->descent : 0;
}

int X11Text::width(std::string_view utf8) const {
    if (!font_ || utf8.empty())
        return 0;
    XGlyphInfo extents;
    XftTextExtentsUtf8(display_, font_, reinterpret_cast<const FcChar8*>(utf8.data()),
                       static_cast<int>(utf8.size()), &extents);
    // The advance, not the inked width, so trailing spaces count and the next text can start
    // there.
    return extents.xOff;
}

void X11Text::draw(Drawable target, std::uint32_t rgba, int x, int y, std::string_view utf8) {
    if (!font_ || utf8.empty())
        return;
    if (!draw_) {
        draw_ = XftDrawCreate(display_, target, visual_, colormap_);
        drawTarget_ = target;
    } else if (drawTarget_ != target) {
        XftDrawChange(draw_, target);
        drawTarget_ = target;
    }
    if (!draw_)
        return;
    // Xft wants 16 bits per channel: times 0x101, 0x80 becomes 0x8080 and 0xff becomes 0xffff. The
    // alpha in rgba is ignored and text is drawn opaque.
    XRenderColor colour;
    colour.red = static_cast<unsigned short>((rgba & 0xff) * 0x101);
    colour.green = static_cast<unsigned short>(((rgba >> 8) & 0xff) * 0x101);
    colour.blue = static_cast<unsigned short>(((rgba >> 16) & 0xff) * 0x101);
    colour.alpha = 0xffff;
    XftColor xftColour;
    if (!XftColorAllocValue(display_, visual_, colormap_, &colour, &xftColour))
        return;
    XftDrawStringUtf8(draw_, &xftColour, font_, x, y, reinterpret_cast<const FcChar8*>(utf8.data()),
                      static_cast<int>(utf8.size()));
    XftColorFree(display_, visual_, colormap_, &xftColour);
}

namespace {
unsigned long scaleToMask(unsigned value, unsigned long mask) {
    // An empty mask has no lowest set bit, and the shift computed from it would be as wide as the
    // type.
    if (mask == 0)
        return 0;
    int shift = std::countr_zero(mask);
    unsigned long maximum = mask >> shift;
    // Rounds to the nearest step: for mask 0xf800 the maximum is 31, so 128 gives (3968 + 127) /
    // 255 = 16, which is shifted up by 11 to 0x8000.
    return ((value * maximum + 127) / 255) << shift;
}
} // namespace

unsigned long nativePixel(Visual* visual, std::uint32_t rgba) {
    return scaleToMask(rgba & 0xff, visual->red_mask) |
           scaleToMask((rgba >> 8) & 0xff, visual->green_mask) |
           scaleToMask((rgba >> 16) & 0xff, visual->blue_mask);
}

} // namespace platform
