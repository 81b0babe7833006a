// A rotary control. Left drag: in linear mode 200 pixels up or right cover the
// whole range (times the zoom factor with Shift); in the circular modes the
// value follows the pointer's angle around the centre (absolute, or relative
// to where the drag began). Alt swaps linear and circular; the host's knob
// mode is read when a drag starts. Ctrl with left sets the default value.
// Wheel and arrow keys step by 0.1, or 0.01 with Shift.
#pragma once

#include "gui/CColor.h"
#include "gui/CControl.h"

namespace gui {

class CKnob : public CControl {
public:
    CKnob(const CRect& size, CControlListener* listener, int tag, CBitmap* background,
          CBitmap* handle, CPoint offset = {});
    ~CKnob() override;

    void draw(CDrawContext& context) override;
    CMouseEventResult onMouseDown(CPoint where, int buttons) override;
    CMouseEventResult onMouseMoved(CPoint where, int buttons) override;
    CMouseEventResult onMouseUp(CPoint where, int buttons) override;
    bool onWheel(CPoint where, float distance, int buttons) override;
    int onKeyDown(const VstKeyCode& key) override;

    void setZoomFactor(float f) { zoomFactor = f; }
    float getZoomFactor() const { return zoomFactor; }
    void setHandleColor(CColor c) { handleColor = c; }
    // The value a circular drag gives at `where` (0..1, the dead zone at the
    // bottom goes to the nearer end).
    float valueFromPoint(CPoint where) const;

protected:
    // Applies a user change: bounded, then the listener hears it if it differs.
    void changeValueBy(float delta);
    int knobMode() const;

    CPoint offset;
    CBitmap* handle = nullptr;

private:
    float angleAt(CPoint where) const;

    float zoomFactor = 1.5f;
    CColor handleColor = kWhiteCColor;
    // Drag state.
    int dragMode = -1;
    bool dragShift = false;
    CPoint firstPoint;
    float entryValue = 0;
    float lastAngle = 0;
};

} // namespace gui
