// A view with a value, a tag and a listener. The value may be stored from any
// thread (it is only a float; the frame draws it at its next idle); everything
// else runs on the user-interface thread. User edits keep the value in 0..1.
#pragma once

#include "gui/CView.h"

#include <atomic>

namespace gui {

class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, int tag = -1,
             CBitmap* background = nullptr);

    // Stores the value; the control counts as changed when it differs from the
    // value last drawn.
    virtual void setValue(float v) { value.store(v, std::memory_order_relaxed); }
    float getValue() const { return value.load(std::memory_order_relaxed); }
    void setDefaultValue(float v) { defaultValue = v; }
    float getDefaultValue() const { return defaultValue; }
    void setWheelInc(float inc) { wheelInc = inc; }
    float getWheelInc() const { return wheelInc; }

    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }
    void setTag(int t) { tag = t; }
    int getTag() const { return tag; }

    // Tells the listener that the user changed the value.
    virtual void valueChanged();
    // Start and end of a user gesture: the listener and the frame's editor hear it.
    virtual void beginEdit();
    virtual void endEdit();

    bool isDirty() const override;
    void setDirty(bool dirty = true) override;

    // Limits the value to 0..1 (NaN becomes 0).
    void bounceValue();
    // Ctrl with left alone: sets the default value as one whole gesture.
    bool checkDefaultValue(int buttons);

protected:
    CControlListener* listener;
    int tag;
    std::atomic<float> value{0.0f};
    float defaultValue = 0.5f;
    float wheelInc = 0.1f;

private:
    float lastDrawnValue = 0.0f;
};

} // namespace gui
