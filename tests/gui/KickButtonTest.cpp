// Kick buttons: what a press, moves and a release send, and which picture
// state is shown while held.
#include "GuiFixture.h"

#include "gui/CBitmap.h"
#include "gui/CDrawContext.h"
#include "gui/CKickButton.h"

using namespace gui;
using guitest::Event;

namespace {

class KickButtonTest : public guitest::GuiFixture {
protected:
    KickButtonTest() {
        // Upper state black, lower state white.
        CSurface states(16, 32, kBlackCColor);
        // Rows 16 to 31 turn white. The button is 16 high, so it shows exactly one of the two
        // states at a time, and one pixel is enough to tell which.
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 16; ++x)
                states.setPixel(x, y, kWhiteCColor);
        auto* picture = new CBitmap(std::move(states));
        button = new CKickButton(CRect(20, 20, 36, 36), &listener, 103, 16, picture);
        // The button keeps its own reference to the picture, so the test gives up the one it got
        // from new.
        picture->forget();
        frame->addView(button);
        frame->idle();
    }
    // The centre of the button, which covers 20 to 36 both ways.
    CColor shown() { return CColor::fromPixel(window().pixel(28, 28)); }
    CKickButton* button;
};

TEST_F(KickButtonTest, ReleaseOverTheButtonSendsOneThenZeroElsewhereOnlyZero) {
    // Every row ends with 0, and a 1 comes before it only if the release lies over the button.
    // (60, 60) is outside and (30, 30) inside, so leaving and returning counts as a click.
    struct Case {
        const char* name;
        std::vector<CPoint> moves;
        CPoint release;
        std::vector<float> sent;
    } cases[] = {
        {"click", {}, {28, 28}, {1.0f, 0.0f}},
        {"out and release outside", {{60, 60}}, {60, 60}, {0.0f}},
        {"out and back in", {{60, 60}, {30, 30}}, {30, 30}, {1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // The cases share one button and its recorders, so what the last case sent has to go
        // first.
        listener.events.clear();
        editor.events.clear();
        window().mouseDown(28, 28, kLButton);
        for (CPoint p : c.moves)
            window().mouseMove(p.x, p.y, kLButton);
        window().mouseUp(c.release.x, c.release.y, kLButton);
        EXPECT_EQ(listener.values(), c.sent) << c.name;
        // The host sees one begin and one end however far the pointer wandered and whatever was
        // sent.
        EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 103, 0}, {"host-end", 103, 0}}))
            << c.name;
        EXPECT_EQ(button->getValue(), 0.0f);
    }
}

TEST_F(KickButtonTest, HeldStateShowsTheLowerPictureAndTogglesWhenMovingOutAndBack) {
    EXPECT_EQ(shown(), kBlackCColor);
    window().mouseDown(28, 28, kLButton);
    frame->idle();
    EXPECT_EQ(shown(), kWhiteCColor);
    // Nothing is released here: leaving the rectangle with the button held is enough to show the
    // upper state again.
    window().mouseMove(100, 100, kLButton);
    frame->idle();
    EXPECT_EQ(shown(), kBlackCColor);
    // Not the point of the first press but still within the button, so the state follows the
    // rectangle and not the place where the press began.
    window().mouseMove(22, 22, kLButton);
    frame->idle();
    EXPECT_EQ(shown(), kWhiteCColor);
    window().mouseUp(22, 22, kLButton);
    frame->idle();
    // The release ends the held state even though the pointer is still over the button.
    EXPECT_EQ(shown(), kBlackCColor);
}

TEST_F(KickButtonTest, OtherButtonsSendNothing) {
    window().click(28, 28, kRButton);
    window().click(28, 28, kMButton);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(editor.events.empty());
}

} // namespace
