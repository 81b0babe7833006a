// A film-strip knob that asks its listener (a TooltipEditor) for its value
// box: shown on a left press (alone, with Shift or with Alt), a wheel turn or
// an arrow key, hidden only at the mouse-up that ends a press on it.
#pragma once

#include "gui/CAnimKnob.h"

namespace quillora {

class TooltipEditor;

class TooltipKnob : public gui::CAnimKnob {
public:
    TooltipKnob(const gui::CRect& size, gui::CControlListener* listener, int tag, int subPixmaps,
                int heightOfOneImage, gui::CBitmap* background);

    gui::CMouseEventResult onMouseDown(gui::CPoint where, int buttons) override;
    gui::CMouseEventResult onMouseUp(gui::CPoint where, int buttons) override;
    bool onWheel(gui::CPoint where, float distance, int buttons) override;
    int onKeyDown(const gui::VstKeyCode& key) override;

private:
    void requestTooltip(bool show);
};

} // namespace quillora
