/*
 * Keeps a label's text and asks for a redraw only when that text changes.
 */
#include "gui/CTextLabel.h"

namespace gui {

CTextLabel::CTextLabel(const CRect& size, std::string_view t, CBitmap* bg, int s)
    : CParamDisplay(size, bg, s), text(t) {}

void CTextLabel::setText(std::string_view t) {
    if (t == text)
        return;
    text = t;
    setDirty();
}

} // namespace gui
