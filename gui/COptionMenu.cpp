/*
 * Turns a click into a native pop-up menu and the picked index into the control's value.
 * onMouseDown begins the edit, which also claims the frame's focus, and takeFocus then hands the
 * platform a fresh list from menuItems with a callback. That callback leads to menuClosed, which
 * stores a choice, gives back the focus and ends the edit.
 */
#include "gui/COptionMenu.h"

#include "gui/CBitmap.h"
#include "gui/CFrame.h"

#include <cmath>

namespace gui {

namespace {
constexpr int kMaxEntriesForColumns = 160;
}

COptionMenu::COptionMenu(const CRect& size, CControlListener* l, int t, CBitmap* bg,
                         CBitmap* pressed, int s)
    : CParamDisplay(size, bg, s), bgWhenClick(pressed) {
    setListener(l);
    setTag(t);
    if (bgWhenClick)
        bgWhenClick->remember();
}

COptionMenu::~COptionMenu() {
    if (bgWhenClick)
        bgWhenClick->forget();
}

bool COptionMenu::addEntry(std::string_view title) {
    entries.emplace_back(title);
    return true;
}

const std::string& COptionMenu::getEntry(int index) const {
    static const std::string none;
    // A bad index, such as the -1 from getCurrentIndex, yields a static string, because a
    // reference to a temporary would dangle.
    return index >= 0 && index < getNbEntries() ? entries[static_cast<std::size_t>(index)] : none;
}

int COptionMenu::getCurrentIndex() const {
    const float v = getValue();
    // The range is checked before the cast drops the fraction: with 3 entries 2.7 gives 2 and 3.0
    // gives -1, while -0.5 would otherwise become 0.
    return v >= 0.0f && v < static_cast<float>(getNbEntries()) ? static_cast<int>(v) : -1;
}

std::vector<PlatformMenuItem> COptionMenu::menuItems() const {
    std::vector<PlatformMenuItem> items;
    const int count = getNbEntries();
    const bool columns = nbItemsPerColumn > 0 && count < kMaxEntriesForColumns;
    const int current = getCurrentIndex();
    for (int i = 0; i < count; ++i) {
        PlatformMenuItem item;
        item.title = entries[static_cast<std::size_t>(i)];
        item.separator = item.title == "-";
        item.checked = (style & kCheckStyle) && i == current;
        // With 10 entries and 4 per column the breaks fall at 4 and 8; columns is false for a
        // count of 0 or less, so the remainder never divides by zero.
        item.columnBreak = columns && i > 0 && i % nbItemsPerColumn == 0;
        items.push_back(std::move(item));
    }
    return items;
}

std::string COptionMenu::getDisplayText() const {
    return getEntry(getCurrentIndex());
}

void COptionMenu::drawPicture(CDrawContext& context) {
    const bool pressed = bgWhenClick && getFrame() && getFrame()->getFocusView() == this;
    if (CBitmap* picture = pressed ? bgWhenClick : background)
        context.drawBitmap(*picture, size);
}

void COptionMenu::draw(CDrawContext& context) {
    if (!background) {
        CParamDisplay::draw(context);
        return;
    }
    drawPicture(context);
    drawText(context, getDisplayText());
}

void COptionMenu::beginEdit() {
    if (getFrame())
        getFrame()->setFocusView(this);
    CParamDisplay::beginEdit();
}

CMouseEventResult COptionMenu::onMouseDown(CPoint, int buttons) {
    lastButton = buttons;
    if (!(buttons & (kLButton | kRButton)))
        return kMouseEventNotHandled;
    beginEdit();
    if (bgWhenClick)
        setDirty();
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void COptionMenu::takeFocus() {
    if (open)
        return;
    PlatformWindow* window = getFrame() ? getFrame()->getPlatformWindow() : nullptr;
    if (!window) {
        // Without a window the menu closes at once, so the edit and focus begun by the click are
        // still undone.
        menuClosed(-1);
        return;
    }
    // Set before popupMenu, since a modal menu may run menuClosed before that call returns, and
    // setting it later would leave it stuck at true.
    open = true;
    // The native menu may be modal: the pressed picture shows before it opens.
    getFrame()->drawChanged();
    // The callback may outlive this control; alive dies with it, so the lock fails and the answer
    // is dropped.
    std::weak_ptr<COptionMenu*> self = alive;
    window->popupMenu(menuItems(), size.left, size.bottom, [self](int index) {
        if (auto menu = self.lock())
            (*menu)->menuClosed(index);
    });
}

void COptionMenu::menuClosed(int index) {
    open = false;
    const bool chosen = index >= 0 && index < getNbEntries() && getEntry(index) != "-";
    if (chosen) {
        setValue(static_cast<float>(index));
        // The listener hears the new value before endEdit, so the change falls inside the edit.
        valueChanged();
    }
    if (getFrame() && getFrame()->getFocusView() == this)
        getFrame()->setFocusView(nullptr);
    setDirty();
    endEdit();
}

} // namespace gui
