/*
 * Supplies the defaults for views: draw the background if there is one, and decline input events.
 * The view holds a reference to its background until it is replaced or the view is destroyed.
 */
#include "gui/CView.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"

namespace gui {

CView::CView(const CRect& viewSize) : size(viewSize) {}

CView::~CView() {
    if (background)
        background->forget();
}

void CView::draw(CDrawContext& context) {
    if (background)
        context.drawBitmap(*background, size);
}

CMouseEventResult CView::onMouseDown(CPoint, int) {
    return kMouseEventNotHandled;
}
CMouseEventResult CView::onMouseUp(CPoint, int) {
    return kMouseEventNotHandled;
}
CMouseEventResult CView::onMouseMoved(CPoint, int) {
    return kMouseEventNotHandled;
}
bool CView::onWheel(CPoint, float, int) {
    return false;
}
int CView::onKeyDown(const VstKeyCode&) {
    return -1;
}
int CView::onKeyUp(const VstKeyCode&) {
    return -1;
}

void CView::setViewSize(const CRect& rect) {
    // The old area must be invalidated before size is overwritten, or the view's former picture
    // could remain there.
    if (frame)
        frame->invalidRect(size);
    size = rect;
    setDirty();
}

void CView::setBackground(CBitmap* bitmap) {
    // Taking the new reference first keeps a bitmap alive when it is set again over itself.
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    setDirty();
}

} // namespace gui
