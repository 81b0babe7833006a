// An invisible click area that shows a picture over the whole frame: a left
// click sets the value to 1, makes the splash view the frame's modal view and
// tells the listener; a left click on the picture sets 0, removes the view
// (kept for the next time) and tells the listener again.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlListener.h"

namespace gui {

class CDefaultSplashScreenView;

class CSplashScreen : public CControl, public CControlListener {
public:
    CSplashScreen(const CRect& size, CControlListener* listener, int tag, CBitmap* bitmap,
                  const CRect& toDisplay, CPoint offset = {});
    ~CSplashScreen() override;

    void draw(CDrawContext&) override {}
    CMouseEventResult onMouseDown(CPoint where, int buttons) override;
    void valueChanged(CControl* control) override;
    using CControl::valueChanged;

    void unSplash();
    CDefaultSplashScreenView* getSplashView() const { return splashView; }

private:
    CDefaultSplashScreenView* splashView;
};

} // namespace gui
