// The width of one line of text as the kit's renderer draws it, for the X11
// back-end's own layout (menu columns, caret positions).
// May call: gui (renderer).
#pragma once

#include "gui/CDrawContext.h"
#include "gui/CSurface.h"

#include <string_view>

namespace platform {

inline float textWidth(const gui::CFontDesc& font, std::string_view utf8) {
    static const gui::CSurface nowhere;
    gui::CDrawContext measure(const_cast<gui::CSurface&>(nowhere)); // measures, never draws
    measure.setFont(font);
    return measure.getStringWidth(utf8);
}

} // namespace platform
