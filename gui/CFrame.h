// The root of a window: owns its PlatformWindow, its RGBA surface and the views
// attached to it (drawn in attach order, the modal view last). Routes mouse
// input to the view under the pointer (or all of it to the modal view), keys
// to the focus view, and at idle redraws what changed and presents it.
// Calls the platform only through PlatformWindow.
#pragma once

#include "gui/CColor.h"
#include "gui/CRect.h"
#include "gui/CReferenceCounter.h"
#include "gui/CSurface.h"
#include "gui/PlatformWindow.h"

#include <memory>
#include <vector>

namespace gui {

class CBitmap;
class CDrawContext;
class CView;
class VSTGUIEditorInterface;

class CFrame : public CReferenceCounter, public PlatformEventSink {
public:
    // `systemWindow` is the host's parent window; without a platform window the
    // frame still draws into its surface.
    // Created with one reference; the last forget() closes the window and
    // releases every attached view and the modal view.
    CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* editor);

    // Takes over the caller's reference; the view draws over earlier ones.
    bool addView(CView* view);
    // Detaches; with `withForget` false the caller gets the reference back.
    bool removeView(CView* view, bool withForget = true);
    void removeAll(bool withForget = true);
    bool isChild(const CView* view) const;
    int getNbViews() const { return static_cast<int>(views.size()); }
    CView* getView(int index) const;

    // One view over everything that takes all mouse input; null clears it.
    // False when another modal view is already set.
    bool setModalView(CView* view);
    CView* getModalView() const { return modal; }
    // The old focus view is told it lost the focus.
    void setFocusView(CView* view);
    CView* getFocusView() const { return focus; }

    // Handles pending native events, then redraws and presents what changed
    // unless the frame was closed from inside the events.
    void idle();
    // Handles pending native events only; false when the frame was closed
    // from inside them (it is deleted on return and must not be used).
    bool pumpEvents();
    // Redraws and presents what changed, without handling native events.
    void drawChanged();
    void invalidRect(const CRect& rect);
    // Draws the whole frame now and presents it.
    void redraw();

    VSTGUIEditorInterface* getEditor() const { return editor; }
    PlatformWindow* getPlatformWindow() const { return window.get(); }
    const CSurface& getSurface() const { return surface; }

    const CRect& getViewSize() const { return frameSize; }
    // The picture drawn under every view at (0, 0); remembered.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    void setBackgroundColor(CColor c) { backgroundColor = c; }
    // Draws the background and every view that meets the context's clip.
    void draw(CDrawContext& context);

    // PlatformEventSink: the platform's input, in frame coordinates.
    void onMouseDown(int x, int y, int buttons) override;
    void onMouseMoved(int x, int y, int buttons) override;
    void onMouseUp(int x, int y, int buttons) override;
    bool onMouseWheel(int x, int y, float distance, int buttons) override;
    bool onKeyDown(const PlatformKey& key) override;
    bool onKeyUp(const PlatformKey& key) override;
    void onExpose(const PlatformRect& area) override;

protected:
    ~CFrame() override;

private:
    void drawArea(const CRect& area);
    void detach(CView* view);

    CRect frameSize;
    VSTGUIEditorInterface* editor;
    CBitmap* background = nullptr;
    CSurface surface;
    std::unique_ptr<PlatformWindow> window;
    std::vector<CView*> views;
    std::vector<CRect> pending;
    CView* modal = nullptr;
    CView* focus = nullptr;
    CView* mouseDownView = nullptr;
    int mouseDownButtons = 0;
    CColor backgroundColor{200, 200, 200, 255};
};

} // namespace gui
