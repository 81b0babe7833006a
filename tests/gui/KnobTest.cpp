// Knob behaviour as a user gets it: drags in each mode, default value, wheel,
// arrow keys, limits, film-strip frames and the edit gesture.
#include "GuiFixture.h"

#include "gui/CAnimKnob.h"
#include "gui/KnobMode.h"

#include <cmath>

using namespace gui;
using guitest::Event;

namespace {

class KnobTest : public guitest::GuiFixture {
protected:
    KnobTest() {
        // The tag is 7 and the strip has 101 frames of 64 rows. There is no picture, since the
        // values and the frame index can be tested without one.
        knob = new CAnimKnob(CRect(64, 20, 128, 84), &listener, 7, 101, 64, nullptr);
        knob->setZoomFactor(20);
        knob->setDefaultValue(0.25f);
        knob->setValue(0.5f);
        frame->addView(knob);
    }
    // Centre (96, 52): a drag starting there only moves the value, never the angle.
    CAnimKnob* knob;
};

TEST_F(KnobTest, LinearDragCoversTheRangeIn200PixelsUpOrRight) {
    // Movement to the right and upwards is added and divided by 200. With 30 right and 20 up that
    // is 50 / 200 = 0.25 on top of 0.5; with Shift, 1000 / 4000 gives the same 0.25.
    struct Case {
        int dx, dy, buttons;
        float expected;
    } cases[] = {
        {0, -50, kLButton, 0.75f},            // up raises
        {50, 0, kLButton, 0.75f},             // right raises
        {0, 50, kLButton, 0.25f},             // down lowers
        {-20, 0, kLButton, 0.4f},             // left lowers
        {30, -20, kLButton, 0.75f},           // both add up
        {0, -400, kLButton, 1.0f},            // kept in range
        {0, 400, kLButton, 0.0f},             // kept in range
        {0, -1000, kLButton | kShift, 0.75f}, // Shift: 200 x zoom 20 = 4000 pixels
    };
    for (const Case& c : cases) {
        knob->setValue(0.5f);
        // The last argument is the number of moves the drag is split into. The result must not
        // depend on it.
        window().drag(96, 52, 96 + c.dx, 52 + c.dy, c.buttons, 10);
        EXPECT_NEAR(knob->getValue(), c.expected, 1e-5f) << c.dx << "," << c.dy;
    }
}

TEST_F(KnobTest, ShiftPressedDuringADragContinuesFromThereAtTheFinerScale) {
    window().mouseDown(96, 52, kLButton);
    window().mouseMove(96, 32, kLButton); // +0.1
    // The pointer stays where it is while Shift goes down, so the value must stay at 0.6. If the
    // finer scale were applied to the whole 40 pixels, the end would be 0.51 instead of 0.605.
    window().mouseMove(96, 32, kLButton | kShift);
    window().mouseMove(96, 12, kLButton | kShift); // +20/4000
    window().mouseUp(96, 12, kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.6f + 0.005f, 1e-5f);
}

TEST_F(KnobTest, AngleModeFollowsThePointerWithAltOrWhenTheHostAsksForIt) {
    // Clockwise from half past seven (0) over twelve (0.5) to half past four (1).
    const CPoint top(96, 22), right(126, 52), lowerLeft(75, 73);
    struct Case {
        int hostMode, buttons;
        CPoint to;
        float expected;
    } cases[] = {
        {kLinearMode, kLButton | kAlt, top, 0.5f},
        {kLinearMode, kLButton | kAlt, right, 0.8333333f},
        {kLinearMode, kLButton | kAlt, lowerLeft, 0.0f},
        {kLinearMode, kLButton | kAlt, CPoint(100, 82), 1.0f}, // dead zone: the nearer end
        {kLinearMode, kLButton | kAlt, CPoint(92, 82), 0.0f},
        {kCircularMode, kLButton, top, 0.5f},
        {kCircularMode, kLButton, right, 0.8333333f},
        {kCircularMode, kLButton | kAlt, CPoint(96, 12), 0.7f}, // Alt: linear, 40 px up
    };
    for (const Case& c : cases) {
        editor.knobMode = c.hostMode;
        knob->setValue(0.5f);
        // Every drag starts at the centre, where there is no angle, so the result comes from the
        // end point alone. The tolerance is wider here because pointer positions are whole pixels.
        window().drag(96, 12 + 40, c.to.x, c.to.y, c.buttons, 4);
        EXPECT_NEAR(knob->getValue(), c.expected, 0.02f) << c.hostMode << " " << c.buttons;
    }
}

TEST_F(KnobTest, ASecondButtonDuringADragDoesNotEndIt) {
    window().mouseDown(96, 52, kLButton);
    window().mouseDown(96, 52, kRButton);
    // Releasing the right button must leave the left drag running. The 20 pixels that follow still
    // add 0.1, and the host sees a single begin and end.
    window().mouseUp(96, 52, kRButton);
    window().mouseMove(96, 32, kLButton);
    window().mouseUp(96, 32, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5f);
    EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 7, 0}, {"host-end", 7, 0}}));
}

TEST_F(KnobTest, RelativeCircularModeTurnsByTheAngleMovedNotToIt) {
    editor.knobMode = kRelativCircularMode;
    // A press at twelve would jump to 0.5 in the plain circular mode. Here it must leave 0.2
    // alone, and only the turn that follows counts: 0.2 + 90 / 270 = 0.5333.
    knob->setValue(0.2f);
    // From twelve to three o'clock is a quarter turn: 90 of 270 degrees.
    window().mouseDown(96, 22, kLButton);
    // A stop halfway, 45 degrees on, so the quarter turn is summed from two moves.
    window().mouseMove(117, 31, kLButton);
    window().mouseMove(126, 52, kLButton);
    window().mouseUp(126, 52, kLButton);
    EXPECT_NEAR(knob->getValue(), 0.2f + 1.0f / 3.0f, 0.01f);
}

TEST_F(KnobTest, CtrlClickSetsTheDefaultAsOneGestureWithoutADrag) {
    window().mouseDown(96, 52, kLButton | kControl);
    // As a linear drag these 52 pixels would add 0.26. The value has to stay at the default, with
    // no second value sent.
    window().mouseMove(96, 0, kLButton | kControl);
    window().mouseUp(96, 0, kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.25f);
    EXPECT_EQ(listener.events,
              (std::vector<Event>{{"begin", 7, 0}, {"value", 7, 0.25f}, {"end", 7, 0}}));
    EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 7, 0}, {"host-end", 7, 0}}));
}

TEST_F(KnobTest, ADragIsOneGestureAndOtherButtonsDoNothing) {
    window().drag(96, 52, 96, 42, kLButton, 2);
    EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 7, 0}, {"host-end", 7, 0}}));
    // Ten pixels in two moves send one value each, 0.525 and then 0.55.
    EXPECT_EQ(listener.values().size(), 2u);
    EXPECT_NEAR(listener.values().back(), 0.55f, 1e-5f);
    listener.events.clear();
    for (int buttons : {int(kRButton), int(kMButton), kRButton | kShift}) {
        window().drag(96, 52, 96, 0, buttons, 2);
        EXPECT_TRUE(listener.events.empty()) << buttons;
    }
    EXPECT_FALSE(window().isCaptured());
}

TEST_F(KnobTest, WheelAndArrowKeysStepByATenthOrAHundredthWithShift) {
    // One notch is a tenth, so 0.5 becomes 0.6. Two notches down with Shift take off two
    // hundredths, which leaves 0.58.
    EXPECT_TRUE(window().wheel(96, 52, 1.0f));
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-5f);
    EXPECT_TRUE(window().wheel(96, 52, -2.0f, kShift));
    EXPECT_NEAR(knob->getValue(), 0.58f, 1e-5f);
    EXPECT_FALSE(window().wheel(10, 10, 1.0f)) << "nothing under the pointer";

    EXPECT_FALSE(window().keyDown(12)) << "no focus before a click";
    // The pointer does not move during this click, so it brings the focus without changing the
    // value.
    window().click(96, 52); // takes the keyboard focus
    // Keys 12 and 13 raise and 11 and 14 lower; modifier 1 makes the step a hundredth. From 0.58
    // the rows never go above 0.78 or below 0.58, so no step is cut off by the range.
    struct Case {
        int key, modifiers;
        float delta;
    } cases[] = {{12, 0, 0.1f},  {13, 0, 0.1f},  {14, 0, -0.1f},
                 {11, 0, -0.1f}, {12, 1, 0.01f}, {11, 1, -0.01f}};
    for (const Case& c : cases) {
        const float before = knob->getValue();
        EXPECT_TRUE(window().keyDown(c.key, c.modifiers));
        EXPECT_NEAR(knob->getValue(), before + c.delta, 1e-5f) << c.key;
    }
    EXPECT_FALSE(window().keyDown(7)) << "space is not the knob's";
}

TEST_F(KnobTest, StepsStayInRangeAndADisabledKnobIgnoresTheWheel) {
    // 0.95 + 0.3 would pass the top and 0.05 - 0.1 the bottom. Both must stop at the limit.
    knob->setValue(0.95f);
    window().wheel(96, 52, 3.0f);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.0f);
    knob->setValue(0.05f);
    window().wheel(96, 52, -1.0f);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
    listener.events.clear();
    knob->setMouseEnabled(false);
    // Asked directly and through the window, because both ways must report the wheel as not
    // handled.
    EXPECT_FALSE(knob->onWheel(CPoint(96, 52), 1.0f, 0));
    EXPECT_FALSE(window().wheel(96, 52, 1.0f));
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(KnobTest, FilmStripFrameIsTheValueTimes100Truncated) {
    // 0.019 gives 1.9 and so frame 1; 0.999 gives 99.9 and so frame 99. Only a full 1 reaches
    // frame 100, the last of 101. NaN needs its own handling, as converting it to int is undefined
    // in C++.
    struct Case {
        float value;
        int frame;
    } cases[] = {{0.0f, 0},   {0.004f, 0}, {0.019f, 1}, {0.5f, 50},        {0.999f, 99},
                 {1.0f, 100}, {-0.5f, 0},  {1.5f, 100}, {std::nanf(""), 0}};
    for (const Case& c : cases) {
        knob->setValue(c.value);
        EXPECT_EQ(knob->getFrameIndex(), c.frame) << c.value;
    }
}

TEST_F(KnobTest, SharedKnobModeIsReadWhenNoEditorIsGiven) {
    // The shared mode is common to all knobs, so it is put back at the end to keep later tests
    // from seeing this one's setting.
    const int saved = getSharedKnobMode();
    headless::HeadlessParent p;
    CFrame* bare = new CFrame(CRect(0, 0, 100, 100), &p, nullptr);
    auto* k = new CKnob(CRect(0, 0, 64, 64), nullptr, 0, nullptr, nullptr);
    bare->addView(k);
    setSharedKnobMode(kCircularMode);
    // The knob's centre is (32, 32). The drag ends straight above it, which is the middle of the
    // scale.
    p.window->drag(32, 40, 32, 2, kLButton, 2); // to twelve o'clock
    EXPECT_NEAR(k->getValue(), 0.5f, 0.02f);
    setSharedKnobMode(kLinearMode);
    k->setValue(0.0f);
    // The same start with the linear mode: 20 pixels up of 200 give 0.1.
    p.window->drag(32, 40, 32, 20, kLButton, 2);
    EXPECT_NEAR(k->getValue(), 0.1f, 1e-5f);
    setSharedKnobMode(saved);
    // This frame is not the fixture's, so the test releases it itself, while its parent is still
    // in scope.
    bare->forget();
}

} // namespace
