/*
 * Fixes the label's look at construction; the text starts empty and is left for the label's holder
 * to set.
 */
#include "editor/TextLabel.h"

namespace quillora {

TextLabel::TextLabel(const gui::CRect& size) : gui::CTextLabel(size, {}, nullptr, 0) {
    setFont(gui::kNormalFont);
    setFontColor({0, 0, 0, 255});
    setBackColor(gui::kTransparentCColor);
    setFrameColor(gui::kTransparentCColor);
    setHoriAlign(gui::kLeftText);
}

} // namespace quillora
