// The editor's control listener and the tooltip plumbing: every control's
// change goes to the instrument with the control's tag and value (the shell
// makes it a parameter change the host hears of), and knobs ask here for
// their value box to be shown or hidden. Calls InstrumentControl and the
// kit's frame.
#pragma once

#include "editor/AEffGUIEditor.h"
#include "gui/CControlListener.h"

namespace quillora {

class TooltipDisplay;

class TooltipEditor : public AEffGUIEditor, public gui::CControlListener {
public:
    using AEffGUIEditor::AEffGUIEditor;

    // All on the host's UI thread.
    void valueChanged(gui::CControl* control) override;
    // A knob asks for its box: passes the control's tag to showTooltip.
    virtual void requestTooltip(gui::CControl* control, bool show);
    // Maps a tag to its box and shows or hides it; nothing while closed.
    virtual void showTooltip(int tag, bool show) = 0;

protected:
    // Attaches the box to the frame as its topmost view, or detaches it
    // without releasing it; showing a shown box or hiding a hidden one does
    // nothing.
    void setTooltipVisible(TooltipDisplay* display, bool show);
};

} // namespace quillora
