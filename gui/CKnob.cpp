/*
 * Turns drags, wheel steps and arrow keys into a value from 0 to 1 and shows it as a handle on an
 * arc. Angles are in radians, counter-clockwise from the right, while the value grows clockwise. A
 * press fixes the drag mode and the starting point, moves use them until the release, and every
 * change passes through changeValueBy, which limits it and tells the listener. Each gesture is
 * bracketed by beginEdit and endEdit.
 */
#include "gui/CKnob.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CFrame.h"
#include "gui/KnobMode.h"
#include "gui/VSTGUIEditorInterface.h"

#include <cmath>
#include <numbers>

namespace gui {

namespace {
// Value 0 at about half past seven, value 1 at half past four, clockwise.
constexpr float kStartAngle = 1.25f * std::numbers::pi_v<float>;
// The arc covers 270 degrees, from 225 down to -45, and leaves a gap of 90 degrees at the bottom.
constexpr float kRangeAngle = 1.5f * std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Pixels of linear drag for the whole range; 50 pixels change the value by 0.25.
constexpr float kLinearRange = 200.0f;
// Virtual keys and the Shift modifier of the plug-in interface.
constexpr int kKeyLeft = 11, kKeyUp = 12, kKeyRight = 13, kKeyDown = 14;
constexpr int kModifierShift = 1;
} // namespace

CKnob::CKnob(const CRect& size, CControlListener* l, int t, CBitmap* bg, CBitmap* h, CPoint o)
    : CControl(size, l, t, bg), offset(o), handle(h) {
    // The knob holds its own reference to the handle picture, given back in the destructor.
    if (handle)
        handle->remember();
}

CKnob::~CKnob() {
    if (handle)
        handle->forget();
}

void CKnob::draw(CDrawContext& context) {
    if (background)
        context.drawBitmap(*background, size, offset);
    // The handle sits on the arc, a little inside the edge.
    float v = getValue();
    // NaN fails the comparison and is drawn as 0.
    v = v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
    // Value 0.5 gives 225 - 135 = 90 degrees, the top of the knob. The sine is subtracted below
    // because y grows downwards on the screen.
    const float angle = kStartAngle - v * kRangeAngle;
    const float radius = std::min(size.width(), size.height()) * 0.35f;
    const float cx = size.left + size.width() / 2.0f + std::cos(angle) * radius;
    const float cy = size.top + size.height() / 2.0f - std::sin(angle) * radius;
    const int hx = static_cast<int>(std::lround(cx)), hy = static_cast<int>(std::lround(cy));
    if (handle) {
        const CRect r(hx - handle->getWidth() / 2, hy - handle->getHeight() / 2,
                      hx - handle->getWidth() / 2 + handle->getWidth(),
                      hy - handle->getHeight() / 2 + handle->getHeight());
        context.drawBitmap(*handle, r);
    } else {
        context.setFillColor(handleColor);
        context.fillRect({hx - 1, hy - 1, hx + 2, hy + 2});
    }
}

int CKnob::knobMode() const {
    if (getFrame() && getFrame()->getEditor())
        return getFrame()->getEditor()->getKnobMode();
    return getSharedKnobMode();
}

float CKnob::angleAt(CPoint where) const {
    const float dx = where.x - (size.left + size.width() / 2.0f);
    const float dy = (size.top + size.height() / 2.0f) - where.y;
    return std::atan2(dy, dx);
}

float CKnob::valueFromPoint(CPoint where) const {
    // The clockwise turn from the start of the arc. A point straight above the centre has angle
    // 90, so 225 - 90 = 135 of 270 degrees gives 0.5. At -150 degrees the difference of 375 wraps
    // to 15, which gives 0.056.
    float past = std::fmod(kStartAngle - angleAt(where), kTwoPi);
    if (past < 0)
        past += kTwoPi;
    if (past <= kRangeAngle)
        return past / kRangeAngle;
    // Points in the bottom gap go to the nearer end: 1 on the right half, 0 on the left.
    return past - kRangeAngle < (kTwoPi - kRangeAngle) / 2 ? 1.0f : 0.0f;
}

// The listener hears only a real change: at value 1 a positive delta is cut back to 1 and nothing
// is sent.
void CKnob::changeValueBy(float delta) {
    const float before = getValue();
    setValue(before + delta);
    bounceValue();
    if (getValue() != before)
        valueChanged();
}

CMouseEventResult CKnob::onMouseDown(CPoint where, int buttons) {
    if (!(buttons & kLButton))
        return kMouseEventNotHandled;
    if (getFrame())
        getFrame()->setFocusView(this);
    // Setting the default is a complete gesture, so it must come before beginEdit.
    if (checkDefaultValue(buttons))
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    beginEdit();
    int mode = knobMode();
    // Alt swaps linear for circular for this drag, and either of the other modes for linear.
    if (buttons & kAlt)
        mode = mode == kLinearMode ? kCircularMode : kLinearMode;
    dragMode = mode;
    dragShift = (buttons & kShift) != 0;
    firstPoint = where;
    entryValue = getValue();
    lastAngle = angleAt(where);
    // In circular mode the value jumps to the pointer at the press; the other modes wait for a
    // move.
    if (dragMode == kCircularMode)
        changeValueBy(valueFromPoint(where) - getValue());
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseMoved(CPoint where, int buttons) {
    if (dragMode < 0)
        return kMouseEventNotHandled;
    if (dragMode == kLinearMode) {
        const bool shift = (buttons & kShift) != 0;
        // Without a new starting point the distance already covered would be rescaled and the
        // value would jump.
        if (shift != dragShift) { // the scale changes: continue from here
            dragShift = shift;
            firstPoint = where;
            entryValue = getValue();
        }
        const float range = dragShift ? kLinearRange * zoomFactor : kLinearRange;
        // Right and up both raise the value. From 0.5, 20 pixels right and 20 up make 40 / 200, so
        // the target is 0.7. It is measured from the press, so a drag past the end must come back
        // before the value moves.
        const float moved = static_cast<float>((where.x - firstPoint.x) + (firstPoint.y - where.y));
        changeValueBy(entryValue + moved / range - getValue());
    } else if (dragMode == kCircularMode) {
        changeValueBy(valueFromPoint(where) - getValue());
    } else {
        const float angle = angleAt(where);
        float turned = lastAngle - angle; // clockwise positive
        // The shorter way round is taken where the angle jumps at the left. From -170 to 170
        // degrees the difference is -340, which becomes 20 clockwise and adds 20 / 270, about
        // 0.074.
        if (turned > std::numbers::pi_v<float>)
            turned -= kTwoPi;
        else if (turned < -std::numbers::pi_v<float>)
            turned += kTwoPi;
        lastAngle = angle;
        changeValueBy(turned / kRangeAngle);
    }
    return kMouseEventHandled;
}

CMouseEventResult CKnob::onMouseUp(CPoint, int) {
    // Marks that no drag is running, so later moves are declined.
    dragMode = -1;
    endEdit();
    return kMouseEventHandled;
}

bool CKnob::onWheel(CPoint, float distance, int buttons) {
    if (!getMouseEnabled())
        return false;
    // Shift makes the step ten times finer: 0.01 instead of the default 0.1.
    const float step = (buttons & kShift) ? wheelInc * 0.1f : wheelInc;
    beginEdit();
    changeValueBy(distance * step);
    endEdit();
    return true;
}

int CKnob::onKeyDown(const VstKeyCode& key) {
    float direction = 0;
    if (key.virtualKey == kKeyUp || key.virtualKey == kKeyRight)
        direction = 1;
    else if (key.virtualKey == kKeyDown || key.virtualKey == kKeyLeft)
        direction = -1;
    else
        return -1;
    // Key events carry their own modifier bits, so kShift from the mouse buttons is not used here.
    const float step = (key.modifiers & kModifierShift) ? wheelInc * 0.1f : wheelInc;
    beginEdit();
    changeValueBy(direction * step);
    endEdit();
    return 1;
}

} // namespace gui
