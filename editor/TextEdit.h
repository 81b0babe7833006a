// The program-name field: black Arial 12 text, left aligned, in a box of the
// display area's green, so it reads as part of the display. Tag 102.
#pragma once

#include "gui/CTextEdit.h"

namespace quillora {

class TextEdit : public gui::CTextEdit {
public:
    TextEdit(const gui::CRect& size, gui::CControlListener* listener);
};

} // namespace quillora
