/*
 * Handles a press on the program menu: the list is emptied and filled again before it opens, so a
 * program renamed since the last press shows its current name.
 */
#include "editor/OptionMenu.h"

#include "core/InstrumentControl.h"

namespace quillora {

OptionMenu::OptionMenu(const gui::CRect& size, gui::CControlListener* l, int tag,
                       gui::CBitmap* background, gui::CBitmap* bgWhenClick, int style)
    : gui::COptionMenu(size, l, tag, background, bgWhenClick, style) {}

void OptionMenu::draw(gui::CDrawContext& context) {
    drawPicture(context); // never the current entry's title
}

void OptionMenu::rebuildEntries() {
    // Without this, each press would add a second set of entries below the first. The caller has
    // already checked control, which is read here without a test.
    removeAllEntry();
    addEntry("Save Preset...");
    addEntry("Load Preset...");
    addEntry("Save Bank...");
    addEntry("Load Bank...");
    addSeparator();
    for (int i = 0; i < kNumPrograms; ++i)
        addEntry(control->programName(i).data());
}

gui::CMouseEventResult OptionMenu::onMouseDown(gui::CPoint, int buttons) {
    setLastButton(buttons);
    if (!(buttons & (gui::kLButton | gui::kRButton)))
        return gui::kMouseEventNotHandled;
    // With no control set, the list opens with the entries it already holds.
    beginEdit();
    if (control)
        rebuildEntries();
    if (getBackgroundWhenClick())
        setDirty();
    takeFocus(); // opens the list; the choice reaches the listener
    return gui::kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace quillora
