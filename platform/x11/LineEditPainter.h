// How the X11 inline editor looks: its box, text, selection and caret drawn
// with the kit's renderer and embedded font. The text sits exactly where the
// kit's text field draws it at rest, so nothing moves when an edit begins or
// ends. Scrolls by whole pixels to keep the caret in the box. No X here.
// May call: gui (surface, renderer), LineEdit.
#pragma once

#include "gui/CSurface.h"
#include "gui/PlatformWindow.h"
#include "platform/x11/LineEdit.h"

#include <cstddef>

namespace platform {

class LineEditPainter {
public:
    LineEditPainter(int width, int height, const gui::PlatformTextEditStyle& style);

    // `target` is the box's size.
    void paint(gui::CSurface& target, const LineEdit& edit, bool caretShown);
    // The character boundary nearest to x, as the box was last painted.
    std::size_t offsetAt(const LineEdit& edit, int x) const;

private:
    float textLeft(const LineEdit& edit) const;
    float textX(const LineEdit& edit, std::size_t offset) const;

    int width_, height_;
    gui::PlatformTextEditStyle style_;
    int scroll_ = 0;
};

} // namespace platform
