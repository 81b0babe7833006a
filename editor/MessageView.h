// A message drawn inside the editor where the desktop has no dialog program:
// a box in the middle of the frame with a caption, the text and a hint, shown
// as the frame's modal view; a click anywhere closes it.
#pragma once

#include "gui/CView.h"

#include <string>
#include <string_view>

namespace quillora {

class MessageView : public gui::CView {
public:
    MessageView(const gui::CRect& frameSize, std::string_view caption, std::string_view text);

    void draw(gui::CDrawContext& context) override;
    gui::CMouseEventResult onMouseDown(gui::CPoint where, int buttons) override;
    const std::string& getText() const { return text; }

private:
    gui::CRect box() const;

    std::string caption;
    std::string text;
};

} // namespace quillora
