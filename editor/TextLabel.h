// A label of the display area: black Arial 12 text, left aligned, with no
// box, so only the text shows on the background picture.
#pragma once

#include "gui/CTextLabel.h"

namespace quillora {

class TextLabel : public gui::CTextLabel {
public:
    explicit TextLabel(const gui::CRect& size);
};

} // namespace quillora
