// The program menu button: draws only its picture ("MenuActive" while its
// list is open), and rebuilds its list at every click from the plug-in's
// bank: the four file commands, a separator, then the 99 program names.
// Reads program names through InstrumentControl on the UI thread.
#pragma once

#include "gui/COptionMenu.h"

namespace quillora {

class InstrumentControl;

class OptionMenu : public gui::COptionMenu {
public:
    OptionMenu(const gui::CRect& size, gui::CControlListener* listener, int tag,
               gui::CBitmap* background, gui::CBitmap* bgWhenClick, int style);

    void draw(gui::CDrawContext& context) override;
    gui::CMouseEventResult onMouseDown(gui::CPoint where, int buttons) override;

    // Not owned; set by the editor right after construction.
    InstrumentControl* control = nullptr;

private:
    void rebuildEntries();
};

} // namespace quillora
