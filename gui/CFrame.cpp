/*
 * Runs the views of one window. Native events enter through the sink methods and go to the modal
 * view, the view under the pointer or the focus view. Their handlers may remove views or close the
 * frame, so the press handler works with held references, a copy of the view list and fresh checks
 * after each call. Changes gather as pending areas and dirty flags; drawChanged joins them, and
 * drawArea repaints each area from the background up and presents it. Whoever drives the frame
 * calls idle, or pumpEvents followed by drawChanged if it returned true.
 */
#include "gui/CFrame.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CView.h"

#include <algorithm>

namespace gui {

namespace {
// Holds an object through a call that may hand control to the host (a menu
// choice can open a modal file dialog, during which the host may close the
// editor): the object is then deleted when the call returns, not under it.
class KeepAlive {
public:
    explicit KeepAlive(CReferenceCounter& o) : object(o) { object.remember(); }
    ~KeepAlive() { object.forget(); }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    CReferenceCounter& object;
};
} // namespace

CFrame::CFrame(const CRect& size, void* systemWindow, VSTGUIEditorInterface* e)
    : frameSize(0, 0, size.width(), size.height()), editor(e),
      surface(size.width(), size.height(), kBlackCColor) {
    // Created in the body, when every member that an incoming event might use is already
    // initialised.
    window = createPlatformWindow(systemWindow, size.width(), size.height(), *this);
    invalidRect(getViewSize());
}

CFrame::~CFrame() {
    // The window goes first: pending menus and edits must not reach dying views.
    window.reset();
    focus = nullptr;
    mouseDownView = nullptr;
    // The view may outlive the frame if others hold it, so its frame pointer is cleared before the
    // reference is dropped.
    if (modal) {
        CView* m = modal;
        modal = nullptr;
        m->setFrame(nullptr);
        m->forget();
    }
    removeAll(true);
    if (background)
        background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
    // The new picture is held before the old one is released, so setting the same picture again
    // cannot delete it in between.
    if (bitmap)
        bitmap->remember();
    if (background)
        background->forget();
    background = bitmap;
    invalidRect(frameSize);
}

// The frame takes the caller's reference only on success. After false, for a null view or one
// already shown here, the reference still belongs to the caller.
bool CFrame::addView(CView* view) {
    if (!view || isChild(view) || view == modal)
        return false;
    views.push_back(view);
    view->setFrame(this);
    view->setDirty();
    return true;
}

// Clears each pointer the frame keeps to the view besides the list and the modal slot, which the
// callers clear first. It must run before the reference is dropped, since it still uses the view.
void CFrame::detach(CView* view) {
    if (mouseDownView == view) {
        mouseDownView = nullptr;
        if (window)
            window->setMouseCapture(false);
    }
    if (focus == view)
        focus = nullptr;
    view->setFrame(nullptr);
    invalidRect(view->getViewSize());
}

bool CFrame::removeView(CView* view, bool withForget) {
    auto it = std::find(views.begin(), views.end(), view);
    if (it == views.end())
        return false;
    views.erase(it);
    detach(view);
    if (withForget)
        view->forget();
    return true;
}

void CFrame::removeAll(bool withForget) {
    while (!views.empty())
        removeView(views.back(), withForget);
}

bool CFrame::isChild(const CView* view) const {
    return std::find(views.begin(), views.end(), view) != views.end();
}

CView* CFrame::getView(int index) const {
    return index >= 0 && index < getNbViews() ? views[static_cast<std::size_t>(index)] : nullptr;
}

// Unlike addView this takes a reference of its own, so the caller keeps its own. Setting the
// current modal view again adds none, and replacing one view by another needs a call with null in
// between.
bool CFrame::setModalView(CView* view) {
    if (view == modal)
        return true;
    if (view && modal)
        return false;
    if (modal) {
        CView* old = modal;
        modal = nullptr;
        detach(old);
        old->forget();
    }
    if (view) {
        view->remember();
        modal = view;
        view->setFrame(this);
        view->setDirty();
    }
    return true;
}

void CFrame::setFocusView(CView* view) {
    if (view == focus)
        return;
    // The new focus is in place before the old view is told, so a handler that asks for the focus
    // view or sets it again sees the current state.
    CView* old = focus;
    focus = view;
    if (old)
        old->looseFocus();
}

void CFrame::invalidRect(const CRect& rect) {
    const CRect area = rect.intersection(getViewSize());
    if (!area.isEmpty())
        pending.push_back(area);
}

void CFrame::idle() {
    if (pumpEvents())
        drawChanged();
}

bool CFrame::pumpEvents() {
    // The guard adds one reference. If the count is 1 at the end, the others were given up during
    // the events; the result is computed first and the guard then deletes the frame.
    KeepAlive guard(*this);
    if (window)
        window->pumpEvents();
    // Held by nobody but this call: closed from inside, gone on return.
    return getNbReference() > 1;
}

void CFrame::drawChanged() {
    std::vector<CRect> areas;
    // Swapping empties the list, so an area invalidated during the drawing below waits for the
    // next pass instead of changing the list being walked.
    areas.swap(pending);
    auto collect = [&](CView* v) {
        if (v->isDirty()) {
            areas.push_back(v->getViewSize());
            // Cleared before the view is drawn, so a change made during the drawing is not wiped
            // out afterwards.
            v->setDirty(false);
        }
    };
    for (CView* v : views)
        collect(v);
    if (modal)
        collect(modal);
    // Overlapping areas are joined so that nothing is drawn twice.
    for (bool merged = true; merged;) {
        // A joined area can meet one that was passed before, so the scan restarts after each join.
        // Every join removes one entry, which ends the loop. Areas (0, 0, 10, 10) and (5, 5, 20,
        // 20) become (0, 0, 20, 20).
        merged = false;
        for (std::size_t i = 0; i < areas.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < areas.size() && !merged; ++j)
                if (areas[i].intersects(areas[j])) {
                    areas[i] = areas[i].unite(areas[j]);
                    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    for (const CRect& a : areas)
        drawArea(a);
}

void CFrame::redraw() {
    pending.clear();
    for (CView* v : views)
        v->setDirty(false);
    if (modal)
        modal->setDirty(false);
    drawArea(getViewSize());
}

void CFrame::draw(CDrawContext& context) {
    const CRect clip = context.getClipRect();
    if (background) {
        context.drawBitmap(*background, getViewSize());
    } else {
        context.setFillColor(backgroundColor);
        context.fillRect(getViewSize());
    }
    auto drawView = [&](CView* v) {
        const CRect part = clip.intersection(v->getViewSize());
        if (part.isEmpty())
            return;
        // Each view is limited to its own rectangle within the area being drawn, so it cannot
        // paint over its neighbours.
        context.setClipRect(part);
        v->draw(context);
    };
    for (CView* v : views)
        drawView(v);
    if (modal)
        drawView(modal);
    context.setClipRect(clip);
}

void CFrame::drawArea(const CRect& area) {
    const CRect a = area.intersection(getViewSize());
    if (a.isEmpty())
        return;
    // The area is rebuilt from an opaque fill, since blending translucent pixels onto the previous
    // picture would build up with each redraw.
    CDrawContext context(surface);
    context.setClipRect(a);
    // Pixels not covered by the background picture stay opaque.
    context.setFillColor(backgroundColor);
    context.fillRect(a);
    draw(context);
    if (window)
        window->present(surface.view(), a.toPlatform());
}

void CFrame::onMouseDown(int x, int y, int buttons) {
    KeepAlive guard(*this);
    const CPoint where(x, y);
    if (mouseDownView) // a second button during a drag belongs to the drag
        return;
    if (modal) {
        if (focus && focus != modal)
            setFocusView(nullptr);
        CView* target = modal;
        // A click may close the modal view, as with a splash screen. The reference keeps it alive
        // through the call, and the comparison with modal afterwards prevents a drag from being
        // started on a view that is gone.
        target->remember();
        if (target->onMouseDown(where, buttons) == kMouseEventHandled && modal == target) {
            mouseDownView = target;
            mouseDownButtons = buttons;
            if (window)
                window->setMouseCapture(true);
        }
        target->forget();
        return;
    }
    // Handlers may add or remove views, so the loop walks a copy, last attached first because that
    // view is on top. isChild compares pointers only and must come first: a removed view may
    // already be deleted.
    const std::vector<CView*> snapshot = views;
    bool first = true;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        CView* v = *it;
        if (!isChild(v) || !v->getMouseEnabled() || !v->getViewSize().pointInside(where))
            continue;
        // Only the topmost view hit decides about the focus; views beneath it, reached when it
        // declines the press, leave the focus alone.
        if (first && focus && focus != v)
            setFocusView(nullptr);
        first = false;
        v->remember();
        const CMouseEventResult result = v->onMouseDown(where, buttons);
        const bool stillHere = isChild(v);
        v->forget();
        if (result == kMouseEventNotHandled)
            continue;
        // A view that wants no further events ends the search too, but starts no drag and captures
        // no mouse.
        if (result == kMouseEventHandled && stillHere) {
            mouseDownView = v;
            mouseDownButtons = buttons;
            if (window)
                window->setMouseCapture(true);
        }
        return;
    }
    // A press that hit no enabled view takes the focus away.
    if (first && focus)
        setFocusView(nullptr);
}

void CFrame::onMouseMoved(int x, int y, int buttons) {
    KeepAlive guard(*this);
    if (mouseDownView)
        mouseDownView->onMouseMoved(CPoint(x, y), buttons);
}

void CFrame::onMouseUp(int x, int y, int buttons) {
    KeepAlive guard(*this);
    CView* v = mouseDownView;
    if (!v)
        return;
    // Releasing a button other than the one that started the drag ends nothing.
    constexpr int kButtons = kLButton | kMButton | kRButton;
    // In a drag started with the left button, a release reporting only the right button shares no
    // bit with mouseDownButtons and is ignored. A release reporting no button at all ends the
    // drag.
    if ((buttons & kButtons) && !(buttons & mouseDownButtons & kButtons))
        return;
    // The drag is over before the view hears of it, so the handler may remove the view or open a
    // modal one without a stale pointer staying here.
    mouseDownView = nullptr;
    if (window)
        window->setMouseCapture(false);
    v->remember();
    v->onMouseUp(CPoint(x, y), buttons);
    v->forget();
}

bool CFrame::onMouseWheel(int x, int y, float distance, int buttons) {
    KeepAlive guard(*this);
    const CPoint where(x, y);
    if (modal)
        return modal->onWheel(where, distance, buttons);
    const std::vector<CView*> snapshot = views;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        CView* v = *it;
        // A view that returns false passes the wheel on to the one beneath it.
        if (isChild(v) && v->getViewSize().pointInside(where) &&
            v->onWheel(where, distance, buttons))
            return true;
    }
    return false;
}

bool CFrame::onKeyDown(const PlatformKey& key) {
    // Zero and negative results count as unhandled; a knob returns -1 for keys it does not use.
    return focus && focus->onKeyDown(key) > 0;
}

bool CFrame::onKeyUp(const PlatformKey& key) {
    return focus && focus->onKeyUp(key) > 0;
}

void CFrame::onExpose(const PlatformRect& area) {
    drawArea(CRect::fromPlatform(area));
}

} // namespace gui
