/*
 * Shows one of two stacked picture states and sends a click as a pulse. The tracking flag joins
 * the mouse handlers: moves and releases count only after a left press, whose beginEdit is matched
 * by the endEdit on release.
 */
#include "gui/CKickButton.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

namespace gui {

CKickButton::CKickButton(const CRect& size, CControlListener* l, int t, int stateHeight,
                         CBitmap* bg, CPoint o)
    : CControl(size, l, t, bg), heightOfOneImage(stateHeight), offset(o) {}

void CKickButton::draw(CDrawContext& context) {
    if (!background)
        return;
    const int state = getValue() > 0.5f ? 1 : 0;
    // With images 20 high, the held state reads the picture from 20 pixels further down.
    context.drawBitmap(*background, size, offset.offset(0, state * heightOfOneImage));
}

CMouseEventResult CKickButton::onMouseDown(CPoint, int buttons) {
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    tracking = true;
    beginEdit();
    setValue(1.0f);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseMoved(CPoint where, int) {
    if (!tracking)
        return kMouseEventNotHandled;
    setValue(size.pointInside(where) ? 1.0f : 0.0f);
    return kMouseEventHandled;
}

CMouseEventResult CKickButton::onMouseUp(CPoint where, int) {
    if (!tracking)
        return kMouseEventNotHandled;
    tracking = false;
    if (size.pointInside(where)) {
        // Set again because the release may arrive without a move back over the button.
        setValue(1.0f);
        valueChanged();
    }
    setValue(0.0f);
    valueChanged();
    endEdit();
    return kMouseEventHandled;
}

} // namespace gui
