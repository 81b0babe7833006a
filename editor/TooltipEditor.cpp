#include "editor/TooltipEditor.h"

#include "editor/TooltipDisplay.h"
#include "gui/CControl.h"
#include "gui/CFrame.h"

namespace quillora {

void TooltipEditor::valueChanged(gui::CControl* control) {
    // The plug-in may run a file command here whose dialog lets the host
    // close the editor meanwhile; the kit keeps the control alive until the
    // event that led here has returned, so it can still be marked.
    this->control.controlChanged(control->getTag(), control->getValue());
    control->setDirty();
}

void TooltipEditor::requestTooltip(gui::CControl* control, bool show) {
    showTooltip(control->getTag(), show);
}

void TooltipEditor::setTooltipVisible(TooltipDisplay* display, bool show) {
    if (!frame || !display)
        return;
    const bool shown = frame->isChild(display);
    if (show && !shown)
        frame->addView(display); // the frame takes over the editor's reference
    else if (!show && shown)
        frame->removeView(display, false); // and gives it back
}

} // namespace quillora
