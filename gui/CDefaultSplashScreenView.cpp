/*
 * Draws a picture and turns a left press into one listener call, without starting a drag or
 * changing the value.
 */
#include "gui/CDefaultSplashScreenView.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"

namespace gui {

CDefaultSplashScreenView::CDefaultSplashScreenView(const CRect& size, CControlListener* l,
                                                   CBitmap* bitmap, CPoint o)
    : CControl(size, l, -1, bitmap), offset(o) {}

void CDefaultSplashScreenView::draw(CDrawContext& context) {
    if (background)
        context.drawBitmap(*background, size, offset);
}

CMouseEventResult CDefaultSplashScreenView::onMouseDown(CPoint, int buttons) {
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    // The listener may close this view during the call, so no member is used after it.
    valueChanged();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace gui
