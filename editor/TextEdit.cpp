/*
 * Fixes the name field's look at construction; frame and background share one green so no border
 * shows, and the text starts empty.
 */
#include "editor/TextEdit.h"

#include "editor/EditorLayout.h"

namespace quillora {

TextEdit::TextEdit(const gui::CRect& size, gui::CControlListener* l)
    : gui::CTextEdit(size, l, kProgramNameTag, {}, nullptr, 0) {
    setFont(gui::kNormalFont);
    setFontColor({0, 0, 0, 255});
    setBackColor(kDisplayGreen);
    setFrameColor(kDisplayGreen);
    setHoriAlign(gui::kLeftText);
}

} // namespace quillora
