/*
 * Runs a text edit through the platform's editor and takes the result back. takeFocus opens the
 * editor, and its callback reaches finishEdit, which stores the text and closes the edit. The
 * editing flag keeps a second editor from opening and a late result from being applied.
 */
#include "gui/CTextEdit.h"

#include "gui/CFrame.h"
#include "gui/Utf8.h"

namespace gui {

CTextEdit::CTextEdit(const CRect& size, CControlListener* l, int t, std::string_view initial,
                     CBitmap* bg, int s)
    : CParamDisplay(size, bg, s), text(truncateUtf8(initial, kMaxTextBytes)) {
    setListener(l);
    setTag(t);
}

void CTextEdit::setText(std::string_view t) {
    const std::string cut = truncateUtf8(t, kMaxTextBytes);
    if (cut == text)
        return;
    text = cut;
    setDirty();
}

CMouseEventResult CTextEdit::onMouseDown(CPoint, int buttons) {
    if (editing)
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (getFrame())
        getFrame()->setFocusView(this);
    takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CTextEdit::takeFocus() {
    PlatformWindow* window = getFrame() ? getFrame()->getPlatformWindow() : nullptr;
    if (editing || !window)
        return;
    editing = true;
    beginEdit();
    PlatformTextEditStyle look;
    look.fontColour = {fontColor.red, fontColor.green, fontColor.blue, fontColor.alpha};
    look.backColour = {backColor.red, backColor.green, backColor.blue, backColor.alpha};
    look.fontHeight = static_cast<int>(font.size);
    look.centred = horiAlign == kCenterText;
    // This limit counts characters, not bytes: 200 two-byte characters pass it but make 400 bytes,
    // so finishEdit cuts the text again.
    look.maxCharacters = static_cast<int>(kMaxTextBytes);
    std::weak_ptr<CTextEdit*> self = alive;
    window->beginTextEdit(size.toPlatform(), text, look, [self](const std::string& typed) {
        if (auto field = self.lock())
            (*field)->finishEdit(typed);
    });
}

void CTextEdit::looseFocus() {
    PlatformWindow* window = getFrame() ? getFrame()->getPlatformWindow() : nullptr;
    // The platform calls the callback before this returns, so finishEdit has already run by then.
    if (editing && window)
        window->endTextEdit();
}

void CTextEdit::finishEdit(const std::string& typed) {
    if (!editing)
        return;
    // Cleared before the focus is given back, so a looseFocus reached from there finds no edit to
    // end.
    editing = false;
    const std::string before = text;
    text = truncateUtf8(typed, kMaxTextBytes);
    setDirty();
    endEdit();
    if (getFrame() && getFrame()->getFocusView() == this)
        getFrame()->setFocusView(nullptr);
    // The comparison uses the cut text, so typing beyond the limit alone does not count as a
    // change.
    if (text != before)
        valueChanged();
}

} // namespace gui
