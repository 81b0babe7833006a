// The picture a splash screen shows as the frame's modal view. A left click on
// it tells its listener (the splash screen control), which closes it.
#pragma once

#include "gui/CControl.h"

namespace gui {

class CDefaultSplashScreenView : public CControl {
public:
    CDefaultSplashScreenView(const CRect& size, CControlListener* listener, CBitmap* bitmap,
                             CPoint offset = {});

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, int buttons) override;

private:
    CPoint offset;
};

} // namespace gui
