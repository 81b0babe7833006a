// A push button with two picture states of `heightOfOneImage` pixels stacked
// top (rest) to bottom (held). A left press begins the edit and shows the held
// state; moving out and back toggles it; releasing over the button sends 1
// and then 0, releasing elsewhere only 0; then the edit ends.
#pragma once

#include "gui/CControl.h"

namespace gui {

class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, int tag, int heightOfOneImage,
                CBitmap* background, CPoint offset = {});

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint where, int buttons) override;

private:
    int heightOfOneImage;
    CPoint offset;
    bool tracking = false;
};

} // namespace gui
