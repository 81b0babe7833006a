// The gesture script that both back-end tests play on the kit's test frame:
// a drag that turns the knob up, then a held and released kick button, with
// the window compared against the offscreen render after each step. The
// fixture supplies press, moveTo, release, differingPixels and the two frames.
#pragma once

#include "platform/TestFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace test {

template <typename Fixture>
void dragKnobAndPressButton(Fixture& f, const std::function<void()>& whileButtonHeld = {}) {
    EXPECT_EQ(f.differingPixels(), 0);
    // Up and right turns the knob up.
    const gui::CRect k = TestFrame::kKnob;
    const int cx = (k.left + k.right) / 2, cy = (k.top + k.bottom) / 2;
    f.press(cx, cy);
    for (int step = 1; step <= 6; ++step)
        f.moveTo(cx + step * 4, cy - step * 6);
    f.release(cx + 24, cy - 36);
    EXPECT_NE(f.shown->knob->getValue(), 0.5f);
    EXPECT_EQ(f.shown->knob->getValue(), f.offscreen.knob->getValue());
    EXPECT_EQ(f.differingPixels(), 0);
    // Holding the kick button shows its lower picture; compared while held.
    const gui::CRect b = TestFrame::kButton;
    f.press(b.left + 4, b.top + 8);
    EXPECT_EQ(f.differingPixels(), 0);
    if (whileButtonHeld)
        whileButtonHeld();
    f.release(b.left + 4, b.top + 8);
    EXPECT_EQ(f.differingPixels(), 0);
}

} // namespace test
