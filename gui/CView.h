// Base of everything a frame shows: a rectangle in frame coordinates that
// draws itself and may answer mouse, wheel and key events. Reference counted;
// the frame owns the views attached to it. Knows only its frame.
#pragma once

#include "gui/CMouseEventResult.h"
#include "gui/CPoint.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"
#include "gui/PlatformWindow.h"

namespace gui {

class CBitmap;
class CDrawContext;
class CFrame;

using VstKeyCode = PlatformKey;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);

    virtual void draw(CDrawContext& context);
    virtual CMouseEventResult onMouseDown(CPoint where, int buttons);
    virtual CMouseEventResult onMouseUp(CPoint where, int buttons);
    virtual CMouseEventResult onMouseMoved(CPoint where, int buttons);
    virtual bool onWheel(CPoint where, float distance, int buttons);
    // 1 when the key was used, -1 otherwise.
    virtual int onKeyDown(const VstKeyCode& key);
    virtual int onKeyUp(const VstKeyCode& key);
    virtual void takeFocus() {}
    virtual void looseFocus() {}

    // Changed since last drawn: the frame redraws dirty views at idle.
    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool value = true) { dirty = value; }
    void invalid() { setDirty(true); }

    const CRect& getViewSize() const { return size; }
    void setViewSize(const CRect& rect);
    void setMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    bool getMouseEnabled() const { return mouseEnabled; }
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    CFrame* getFrame() const { return frame; }
    // Called by the frame when the view is attached (frame) or detached (null).
    void setFrame(CFrame* owner) { frame = owner; }

protected:
    ~CView() override;

    CRect size;
    CBitmap* background = nullptr;

private:
    CFrame* frame = nullptr;
    bool dirty = true;
    bool mouseEnabled = true;
};

} // namespace gui
