/*
 * Swaps a picture view in and out as the frame's modal view, reporting 1 and 0 to the listener.
 * The control is itself the picture's listener, so a change there comes back through valueChanged
 * into unSplash.
 */
#include "gui/CSplashScreen.h"

#include "gui/CDefaultSplashScreenView.h"
#include "gui/CFrame.h"

namespace gui {

CSplashScreen::CSplashScreen(const CRect& size, CControlListener* l, int t, CBitmap* bitmap,
                             const CRect& toDisplay, CPoint offset)
    : CControl(size, l, t, nullptr),
      splashView(new CDefaultSplashScreenView(toDisplay, this, bitmap, offset)) {}

CSplashScreen::~CSplashScreen() {
    splashView->forget();
}

CMouseEventResult CSplashScreen::onMouseDown(CPoint, int buttons) {
    if (!(buttons & kLButton) || !getFrame())
        return kMouseEventNotHandled;
    // If the frame refuses the modal view, the value stays and the listener hears nothing.
    if (!getFrame()->setModalView(splashView))
        return kMouseEventNotHandled;
    setValue(1.0f);
    valueChanged();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

void CSplashScreen::valueChanged(CControl* control) {
    if (control == splashView)
        unSplash();
}

void CSplashScreen::unSplash() {
    setValue(0.0f);
    if (getFrame() && getFrame()->getModalView() == splashView)
        getFrame()->setModalView(nullptr);
    valueChanged();
}

} // namespace gui
