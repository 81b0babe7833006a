/*
 * Connects a control's value with its listener, the frame's editor and redrawing. An edit is
 * bracketed by beginEdit and endEdit, which tell the listener first and then the editor, where
 * either exists; valueChanged goes to the listener alone. A control also counts as dirty while its
 * value differs from the one held when it was last marked clean.
 */
#include "gui/CControl.h"

#include "gui/CBitmap.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/VSTGUIEditorInterface.h"

#include <bit>
#include <cstdint>

namespace gui {

CControl::CControl(const CRect& size, CControlListener* l, int t, CBitmap* bitmap)
    : CView(size), listener(l), tag(t) {
    setBackground(bitmap);
}

void CControl::valueChanged() {
    if (listener)
        listener->valueChanged(this);
}

void CControl::beginEdit() {
    if (listener)
        listener->controlBeginEdit(this);
    if (getFrame() && getFrame()->getEditor())
        getFrame()->getEditor()->beginEdit(tag);
}

void CControl::endEdit() {
    if (listener)
        listener->controlEndEdit(this);
    if (getFrame() && getFrame()->getEditor())
        getFrame()->getEditor()->endEdit(tag);
}

bool CControl::isDirty() const {
    // Bitwise, so that a NaN pushed by a host does not redraw at every idle.
    return CView::isDirty() ||
           std::bit_cast<std::uint32_t>(getValue()) != std::bit_cast<std::uint32_t>(lastDrawnValue);
}

void CControl::setDirty(bool dirty) {
    CView::setDirty(dirty);
    if (!dirty)
        lastDrawnValue = getValue();
}

void CControl::bounceValue() {
    const float v = getValue();
    // Negated so that NaN becomes 0 as well.
    if (!(v >= 0.0f))
        setValue(0.0f);
    else if (v > 1.0f)
        setValue(1.0f);
}

bool CControl::checkDefaultValue(int buttons) {
    // An exact match: a further button or modifier leaves the value alone.
    if (buttons != (kControl | kLButton))
        return false;
    beginEdit();
    setValue(defaultValue);
    bounceValue();
    valueChanged();
    endEdit();
    return true;
}

} // namespace gui
