// The option menu: what the platform menu receives (entries, separators,
// columns, position), what a choice or a closing sends, the focus while the
// list is open and the pressed picture.
#include "GuiFixture.h"

#include "gui/CBitmap.h"
#include "gui/COptionMenu.h"

#include <string>

using namespace gui;
using guitest::Event;

namespace {

class OptionMenuTest : public guitest::GuiFixture {
protected:
    OptionMenuTest() {
        normal = new CBitmap(CSurface(16, 16, kBlackCColor));
        pressed = new CBitmap(CSurface(16, 16, kWhiteCColor));
        menu =
            new COptionMenu(CRect(33, 12, 49, 28), &listener, 105, normal, pressed, kNoTextStyle);
        menu->setNbItemsPerColumn(26);
        for (const char* e : {"Save Preset...", "Load Preset...", "Save Bank...", "Load Bank..."})
            menu->addEntry(e);
        menu->addSeparator();
        // Four commands and a separator come first, so program i sits at index i + 5 and the total
        // is 104. Program 7 is named "-" on purpose and lands at index 12.
        for (int i = 0; i < 99; ++i)
            menu->addEntry(i == 7 ? std::string("-") : "Program " + std::to_string(i));
        frame->addView(menu);
        frame->idle();
        // The menu holds its own references from here on, so the two pointers stay valid only as
        // long as the menu does.
        normal->forget();
        pressed->forget();
    }
    CColor shown() { return CColor::fromPixel(window().pixel(40, 20)); }
    CBitmap *normal, *pressed;
    COptionMenu* menu;
};

TEST_F(OptionMenuTest, TheListOpensAtTheLowerLeftCornerInFourColumnsOf26) {
    // The answer has to be queued before the click, because the list opens during the press. -1
    // closes it without a choice.
    window().answerNextMenu(-1);
    window().click(40, 20);
    ASSERT_EQ(window().menus().size(), 1u);
    const auto& m = window().menus()[0];
    EXPECT_EQ(m.x, 33);
    EXPECT_EQ(m.y, 28);
    ASSERT_EQ(m.items.size(), 104u);
    std::vector<int> breaks, separators;
    for (int i = 0; i < 104; ++i) {
        // Separators count as entries: each column takes 26 items, so the 27th, 53rd and 79th
        // begin a new one and 104 items fill four columns.
        if (m.items[i].columnBreak)
            breaks.push_back(i + 1); // counted from 1
        if (m.items[i].separator)
            separators.push_back(i);
        EXPECT_FALSE(m.items[i].checked);
    }
    EXPECT_EQ(breaks, (std::vector<int>{27, 53, 79}));
    EXPECT_EQ(separators, (std::vector<int>{4, 12})) << "a program named \"-\" is a separator";
    EXPECT_EQ(m.items[3].title, "Load Bank...");
    EXPECT_EQ(m.items[5].title, "Program 0");
}

TEST_F(OptionMenuTest, ColumnsOnlyBelow160Entries) {
    // Fills the list from 104 up to exactly 160, the first count without columns, while the
    // setting of 26 per column stays in force.
    for (int i = menu->getNbEntries(); i < 160; ++i)
        menu->addEntry("more");
    EXPECT_EQ(menu->getNbEntries(), 160);
    for (const auto& item : menu->menuItems())
        EXPECT_FALSE(item.columnBreak);
}

TEST_F(OptionMenuTest, AChoiceSendsItsIndexAndClosingSendsNothing) {
    struct Case {
        int buttons, answer;
        std::vector<float> sent;
    } cases[] = {
        {kLButton, 3, {3.0f}},     // "Load Bank..."
        {kLButton, 7, {7.0f}},     // program 2
        {kRButton, 103, {103.0f}}, // the right button opens the list too
        {kLButton, -1, {}},        // Escape or a click elsewhere
        {kLButton, 12, {}},        // a separator cannot be chosen
    };
    for (const Case& c : cases) {
        listener.events.clear();
        editor.events.clear();
        window().answerNextMenu(c.answer);
        window().click(40, 20, c.buttons);
        EXPECT_EQ(listener.values(), c.sent) << c.answer;
        EXPECT_EQ(menu->getLastButton(), c.buttons);
        // The host's begin and end come for every opening of the list, even when nothing is
        // chosen.
        EXPECT_EQ(editor.events,
                  (std::vector<Event>{{"host-begin", 105, 0}, {"host-end", 105, 0}}));
        EXPECT_EQ(frame->getFocusView(), nullptr);
    }
    // The rows after 103 answer -1 and 12. Neither is a choice, so neither may replace the stored
    // index.
    EXPECT_EQ(menu->getCurrentIndex(), 103) << "closing keeps the last choice";
}

TEST_F(OptionMenuTest, OtherButtonsOpenNothing) {
    window().click(40, 20, kMButton);
    EXPECT_TRUE(window().menus().empty());
    // The button is remembered even when the press opens nothing.
    EXPECT_EQ(menu->getLastButton(), kMButton);
}

TEST_F(OptionMenuTest, WhileOpenTheMenuHasTheFocusAndShowsThePressedPicture) {
    EXPECT_EQ(shown(), kBlackCColor);
    // No answer is queued this time, so the list stays open after the press and its state can be
    // looked at until an item is chosen.
    window().mouseDown(40, 20, kLButton);
    ASSERT_TRUE(window().isMenuOpen());
    EXPECT_EQ(frame->getFocusView(), menu);
    frame->idle();
    EXPECT_EQ(shown(), kWhiteCColor);
    window().chooseMenuItem(0);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    frame->idle();
    EXPECT_EQ(shown(), kBlackCColor);
    EXPECT_EQ(listener.values(), std::vector<float>{0.0f});
}

TEST_F(OptionMenuTest, APressElsewhereWhileOpenOnlyClosesTheList) {
    window().mouseDown(40, 20, kLButton);
    window().mouseUp(40, 20, kLButton);
    // The point is within the frame but off the menu. The press may close the list and give back
    // the focus, but it must not send a value.
    window().click(150, 100);
    EXPECT_FALSE(window().isMenuOpen());
    EXPECT_TRUE(listener.values().empty());
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

// A listener that closes the editor from inside the choice, as a host may do
// while a file dialog started by the menu is open.
struct ClosingListener : CControlListener {
    // Releasing the frame here destroys the menu that is still in the middle of sending its value.
    // Clearing the pointer keeps a second call from releasing the frame again.
    void valueChanged(CControl*) override {
        if (frame)
            frame->forget();
        frame = nullptr;
    }
    CFrame* frame = nullptr;
};

TEST_F(OptionMenuTest, TheEditorMayCloseWhileAChoiceIsBeingHandled) {
    ClosingListener closer;
    closer.frame = frame;
    // The listener owns the frame now, so the fixture must not release it as well.
    frame = nullptr;
    menu->setListener(&closer);
    // Taken before the press, since the parent's window pointer is null once the frame is gone.
    // The reference must not be used after that either.
    headless::HeadlessWindow& w = *parent.window;
    w.answerNextMenu(0);
    w.mouseDown(40, 20,
                kLButton); // must not touch the freed frame or menu (run under the sanitizers)
    EXPECT_EQ(closer.frame, nullptr);
    EXPECT_EQ(parent.window, nullptr) << "the window went with the frame";
}

TEST_F(OptionMenuTest, ClosingTheFrameWithTheListOpenCallsNothingLater) {
    window().mouseDown(40, 20, kLButton);
    // The list is still open and the menu goes with the frame. Closing in this way must count as
    // no choice, so the listener, which outlives both, hears no value.
    frame->forget();
    frame = nullptr;
    EXPECT_TRUE(listener.values().empty());
}

} // namespace
