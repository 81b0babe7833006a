/*
 * Adds value-box requests to the kit's knob: each handler asks for the box to be shown or hidden,
 * then passes the event to the base class, which does the knob's own work. The request travels
 * through the listener to the editor, which finds the box by the knob's tag.
 */
#include "editor/TooltipKnob.h"

#include "editor/TooltipEditor.h"

namespace quillora {

namespace {
constexpr int kKeyLeft = 11, kKeyDown = 14; // the arrow keys are 11 to 14
} // namespace

TooltipKnob::TooltipKnob(const gui::CRect& size, gui::CControlListener* l, int tag, int subPixmaps,
                         int heightOfOneImage, gui::CBitmap* background)
    : gui::CAnimKnob(size, l, tag, subPixmaps, heightOfOneImage, background, {0, 0}) {}

void TooltipKnob::requestTooltip(bool show) {
    // A listener of another type, or none, gives null here, and the knob works without a box.
    if (auto* editor = dynamic_cast<TooltipEditor*>(listener))
        editor->requestTooltip(this, show);
}

gui::CMouseEventResult TooltipKnob::onMouseDown(gui::CPoint where, int buttons) {
    // Compared whole, not bit by bit: a left press with Ctrl added matches none of these and shows
    // no box, yet still reaches the base class.
    if (buttons == gui::kLButton || buttons == (gui::kLButton | gui::kShift) ||
        buttons == (gui::kLButton | gui::kAlt))
        requestTooltip(true);
    return gui::CAnimKnob::onMouseDown(where, buttons);
}

gui::CMouseEventResult TooltipKnob::onMouseUp(gui::CPoint where, int buttons) {
    requestTooltip(false);
    gui::CAnimKnob::onMouseUp(where, buttons); // ends the edit gesture
    return gui::kMouseEventHandled;
}

bool TooltipKnob::onWheel(gui::CPoint where, float distance, int buttons) {
    // Tested before the request, so a disabled knob does not bring up a box.
    if (!getMouseEnabled())
        return false;
    requestTooltip(true);
    return gui::CAnimKnob::onWheel(where, distance, buttons);
}

int TooltipKnob::onKeyDown(const gui::VstKeyCode& key) {
    if (key.virtualKey >= kKeyLeft && key.virtualKey <= kKeyDown)
        requestTooltip(true);
    return gui::CAnimKnob::onKeyDown(key);
}

} // namespace quillora
