// The splash screen: a left click on the caption area shows the picture as the
// modal view over everything, a left click on the picture closes it; exactly
// two notifications per round, nothing for other buttons.
#include "GuiFixture.h"

#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CDefaultSplashScreenView.h"
#include "gui/CSplashScreen.h"

using namespace gui;

namespace {

// One flat colour, so reading a single pixel is enough to tell whether the picture is on screen.
constexpr CColor kPicture{10, 20, 30, 255};

class SplashScreenTest : public guitest::GuiFixture {
protected:
    // The caption area is a strip at the top, while the picture covers (0, 0) to (200, 120) and
    // with it the whole knob. The bitmap's own reference is given up once the control has been
    // built with it. The closing idle lets the tests start from a drawn window.
    SplashScreenTest() {
        auto* picture = new CBitmap(CSurface(200, 120, kPicture));
        splash = new CSplashScreen(CRect(84, 4, 172, 12), &listener, 101, picture,
                                   CRect(0, 0, 200, 120));
        picture->forget();
        frame->addView(splash);
        knob = new CAnimKnob(CRect(0, 40, 64, 104), &listener, 3, 101, 64, nullptr);
        frame->addView(knob);
        frame->idle();
    }
    CSplashScreen* splash;
    CAnimKnob* knob;
};

TEST_F(SplashScreenTest, OpeningAndClosingSendsOneThenZero) {
    // This point lies under the picture but outside both controls. Its colour is taken before
    // opening and compared after closing, which shows that the window was redrawn. Each reading
    // follows an idle.
    const CColor before = CColor::fromPixel(window().pixel(100, 60));
    window().click(90, 8, kRButton);
    EXPECT_EQ(frame->getModalView(), nullptr);
    window().click(90, 8);
    ASSERT_NE(frame->getModalView(), nullptr);
    EXPECT_EQ(frame->getModalView(), splash->getSplashView());
    frame->idle();
    EXPECT_EQ(CColor::fromPixel(window().pixel(100, 60)), kPicture);
    window().click(100, 60, kRButton);
    EXPECT_NE(frame->getModalView(), nullptr) << "only the left button closes it";
    window().click(100, 60);
    EXPECT_EQ(frame->getModalView(), nullptr);
    frame->idle();
    EXPECT_EQ(CColor::fromPixel(window().pixel(100, 60)), before);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(listener.events[0].tag, 101);
}

TEST_F(SplashScreenTest, ControlsUnderThePictureGetNoMouseInput) {
    window().click(90, 8);
    // Setting the value from code tells the listener nothing: the list at the end holds only the
    // splash screen's 1 and 0.
    knob->setValue(0.5f);
    // (32, 72) is the middle of the knob. The wheel must be reported as unused while the picture
    // covers it.
    EXPECT_FALSE(window().wheel(32, 72, 1.0f));
    window().drag(32, 72, 32, 20, kRButton);
    // The press is spent on closing the picture. The rest of the same drag, 52 pixels upwards,
    // must not reach the knob that has just been uncovered, so the value stays at 0.5.
    window().drag(32, 72, 32, 20); // this press closes the picture
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(listener.values(), (std::vector<float>{1.0f, 0.0f}))
        << "the press closed the picture";
}

TEST_F(SplashScreenTest, TheViewIsKeptForTheNextTime) {
    // Fetched before the first opening, so both rounds are compared with the same object.
    CDefaultSplashScreenView* view = splash->getSplashView();
    for (int round = 0; round < 2; ++round) {
        window().click(90, 8);
        EXPECT_EQ(frame->getModalView(), view);
        // This point is outside the caption area but inside the picture, so the click can only
        // close. After that the frame must have dropped its hold on the view, which leaves a count
        // of 1.
        window().click(10, 10);
        EXPECT_EQ(frame->getModalView(), nullptr);
        EXPECT_EQ(view->getNbReference(), 1) << "held by the control alone";
    }
    // Two rounds with two notifications each.
    EXPECT_EQ(listener.values().size(), 4u);
}

TEST_F(SplashScreenTest, ClosingTheFrameWhileShownReleasesEverything) {
    window().click(90, 8);
    frame->forget(); // must not touch freed views (run under the sanitizers)
    // The reference is gone, so the pointer must not be used again.
    frame = nullptr;
}

} // namespace
