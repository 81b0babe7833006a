// The frame: attach and detach at run time, ownership, drawing order, the
// modal view, focus and keys, and redraw of what changed at idle.
#include "GuiFixture.h"

#include "gui/CDrawContext.h"
#include "gui/CTextLabel.h"

#include <utility>

using namespace gui;

namespace {

// A view that fills its rectangle with one colour and counts its lifetime.
class SolidView : public CView {
public:
    // The counter is optional. When given, it must outlive the view, because the destructor writes
    // to it.
    SolidView(const CRect& r, CColor c, int* alive = nullptr)
        : CView(r), colour(c), counter(alive) {
        if (counter)
            ++*counter;
    }
    void draw(CDrawContext& context) override {
        context.setFillColor(colour);
        context.fillRect(size);
        ++draws;
    }
    CMouseEventResult onMouseDown(CPoint, int) override {
        ++presses;
        return kMouseEventHandled;
    }
    int onKeyDown(const VstKeyCode& key) override {
        lastKey = key.virtualKey;
        // A nonzero result marks the key as handled, which the window's keyDown then reports as
        // true.
        return 1;
    }
    CColor colour;
    int* counter;
    int draws = 0, presses = 0, lastKey = 0;

protected:
    // Being protected, it keeps tests from deleting a view or putting one on the stack. Views end
    // through forget() or through the frame that holds them.
    ~SolidView() override {
        if (counter)
            --*counter;
    }
};

constexpr CColor kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

class FrameTest : public guitest::GuiFixture {
protected:
    // Reads the window's own pixels, not the views, so a change that waits for idle is not visible
    // here until idle() has run.
    CColor shown(int x, int y) { return CColor::fromPixel(window().pixel(x, y)); }
};

TEST_F(FrameTest, LaterViewsDrawOverEarlierOnesAndTheModalViewOverAll) {
    frame->addView(new SolidView(CRect(10, 10, 60, 60), kRed));
    // The two rectangles share the square from 40 to 60, so (50, 50) tests the order while (20,
    // 20) belongs to the red view alone.
    frame->addView(new SolidView(CRect(40, 40, 90, 90), kBlue));
    frame->idle();
    EXPECT_EQ(shown(20, 20), kRed);
    EXPECT_EQ(shown(50, 50), kBlue);
    auto* modal = new SolidView(CRect(0, 0, 200, 120), kGreen);
    frame->setModalView(modal);
    frame->idle();
    EXPECT_EQ(shown(50, 50), kGreen);
    frame->setModalView(nullptr);
    frame->idle();
    EXPECT_EQ(shown(50, 50), kBlue) << "the area is redrawn from the views beneath";
    // Taking the modal view away does not use up the test's reference, so it is released here.
    // Views given to addView are left to the frame instead.
    modal->forget();
}

TEST_F(FrameTest, DetachWithoutReleaseKeepsTheViewAndTheFrameReleasesWhatItHolds) {
    int alive = 0;
    auto* kept = new SolidView(CRect(0, 0, 20, 20), kRed, &alive);
    auto* owned = new SolidView(CRect(20, 0, 40, 20), kBlue, &alive);
    frame->addView(kept);
    frame->addView(owned);
    // The second argument false detaches without releasing, so both views are still alive
    // afterwards and the pointer may be used again.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_FALSE(frame->isChild(kept));
    EXPECT_EQ(kept->getFrame(), nullptr);
    EXPECT_EQ(alive, 2);
    EXPECT_TRUE(frame->addView(kept)) << "attached again, on top";
    // After the removal the blue view moved to index 0, so the view added again comes last, at
    // index 1.
    EXPECT_EQ(frame->getView(1), kept);
    EXPECT_FALSE(frame->addView(kept)) << "attached once only";
    EXPECT_TRUE(frame->removeView(owned));
    EXPECT_EQ(alive, 1);
    frame->forget();
    // The fixture's destructor releases any frame that is not null, so a test that releases it
    // early must clear the pointer.
    frame = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST_F(FrameTest, TheModalViewTakesEveryPressAndOnlyOneIsAllowed) {
    auto* below = new SolidView(CRect(0, 0, 100, 100), kRed);
    frame->addView(below);
    auto* modal = new SolidView(CRect(50, 50, 60, 60), kGreen);
    auto* other = new SolidView(CRect(0, 0, 10, 10), kBlue);
    EXPECT_TRUE(frame->setModalView(modal));
    // A refused view is not taken over. The test still owns it and releases it at the end.
    EXPECT_FALSE(frame->setModalView(other));
    // The point lies inside the view below and outside the modal one, so only the modal rule can
    // send the press to the modal view.
    window().click(5, 5); // outside the modal view's own rectangle
    EXPECT_EQ(below->presses, 0);
    EXPECT_EQ(modal->presses, 1);
    frame->setModalView(nullptr);
    window().click(5, 5);
    EXPECT_EQ(below->presses, 1);
    modal->forget();
    other->forget();
}

TEST_F(FrameTest, KeysGoToTheFocusViewOnly) {
    auto* v = new SolidView(CRect(0, 0, 50, 50), kRed);
    frame->addView(v);
    EXPECT_FALSE(window().keyDown(12));
    frame->setFocusView(v);
    EXPECT_TRUE(window().keyDown(14));
    EXPECT_EQ(v->lastKey, 14);
    window().click(150, 100); // a press on the background takes the focus away
    EXPECT_EQ(frame->getFocusView(), nullptr);
    frame->setFocusView(v);
    // Removal destroys the view here, so the frame has to drop its focus pointer as well, or the
    // next key would go to a dead object.
    frame->removeView(v);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(FrameTest, IdleRedrawsOnlyWhatChanged) {
    auto* label = new CTextLabel(CRect(10, 10, 80, 30), "Voices 00");
    auto* steady = new SolidView(CRect(100, 10, 150, 30), kRed);
    frame->addView(label);
    frame->addView(steady);
    // The first idle draws the newly added views. Clearing the record after it gives a baseline in
    // which anything presented comes from a later change.
    frame->idle();
    window().clearPresented();
    const int draws = steady->draws;
    frame->idle();
    EXPECT_TRUE(window().presented().empty()) << "nothing changed";
    label->setText("Voices 00");
    frame->idle();
    EXPECT_TRUE(window().presented().empty()) << "an equal text changes nothing";
    label->setText("Voices 01");
    label->setValue(0.3f); // stored only; the label counts as changed
    frame->idle();
    // The new text and the new value together give one rectangle, that of the label. The steady
    // view lies apart from it, so its draw count must not move.
    ASSERT_EQ(window().presented().size(), 1u);
    EXPECT_EQ(CRect::fromPlatform(window().presented()[0]), CRect(10, 10, 80, 30));
    EXPECT_EQ(steady->draws, draws);
}

// Draws like a SolidView and counts its draws where they outlive it.
class CountedView : public SolidView {
public:
    // Both counters belong to the test, which reads them after the view has been destroyed.
    CountedView(const CRect& r, int* drawn, int* alive) : SolidView(r, kRed, alive), drawn(drawn) {}
    void draw(CDrawContext& context) override {
        ++*drawn;
        SolidView::draw(context);
    }
    int* drawn;
};

TEST_F(FrameTest, AFrameClosedByItsOwnEventsDrawsNothingMore) {
    int drawn = 0, alive = 0;
    frame->addView(new CountedView(CRect(0, 0, 50, 50), &drawn, &alive));
    // Ownership moves to the local pointer and the member becomes null, so the fixture does not
    // release the frame a second time.
    gui::CFrame* closing = std::exchange(frame, nullptr);
    // The release happens inside the idle() call below, while the new view still waits for its
    // first drawing. After it, idle must neither draw nor touch a destroyed view.
    window().atNextPump([closing] { closing->forget(); }); // the host closes the editor
    closing->idle();
    EXPECT_EQ(drawn, 0) << "a changed view of a closed frame is not drawn";
    EXPECT_EQ(alive, 0) << "the frame went with the idle that closed it";
}

TEST_F(FrameTest, AnExposedAreaIsDrawnAgainAtOnce) {
    auto* v = new SolidView(CRect(0, 0, 50, 50), kRed);
    frame->addView(v);
    frame->idle();
    window().clearPresented();
    // No idle() follows: the exposed area has to be presented within this call, even though no
    // view has changed.
    window().expose({0, 0, 10, 10});
    ASSERT_EQ(window().presented().size(), 1u);
    EXPECT_EQ(shown(5, 5), kRed);
}

} // namespace
