// The X11 back-end tried for real: needs a display (run by the windowing test
// stage under its own Xvfb). A stand-in host window, XTest input, read-back.
// GoogleTest before Xlib: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>

#include "gui/PlatformWindow.h"
#include "platform/FrameGestures.h"
#include "platform/PaintingSink.h"
#include "platform/ProgramMenu.h"
#include "platform/TestFrame.h"
#include "platform/X11Host.h"
#include "platform/x11/LineEditPainter.h"
#include "platform/x11/MenuPainter.h"
#include "platform/x11/X11Blitter.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Menus are modal: their input comes from another thread, on its own connection.
const bool kThreadsReady = XInitThreads() != 0;

using test::childrenOf;
using test::kHeight;
using test::kWidth;
using test::MouseEvent;
using test::PaintingSink;
using test::programMenu;

// Does nothing unless QUILLORA_SHOT_DIR is set. Then it saves the whole root window as a PNG in
// that directory, so menus, which are children of the root, are in the picture too. A failing
// import command fails the test.
void screenshot(const char* name) {
    if (const char* dir = std::getenv("QUILLORA_SHOT_DIR")) {
        std::string command = std::string("import -window root ") + dir + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

// The back-end window on its own, without the kit's frame: the sink records what the window
// reports and holds the pixels it presents. Input goes in through the host's connection and takes
// effect only when the window's events are pumped, so each gesture needs a settle or pumpUntil
// before its result is checked.
class X11WindowTest : public ::testing::Test {
protected:
    // GoogleTest calls TearDown even after a skip or a failed assertion here, so the members that
    // TearDown resets must tolerate never having been filled.
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(kThreadsReady);
        host.emplace(kWidth + 40, kHeight + 200);
        // The host takes the focus before the editor opens, because later tests check that the
        // focus stays with this window or comes back to it.
        host->focus();
        window = gui::createPlatformWindow(host->parent(), kWidth, kHeight, sink);
        ASSERT_TRUE(window);
        // The window is created with a reference to the sink, so the sink can learn of the window
        // only afterwards. It is set before the pumping below delivers the first expose.
        sink.window = window.get();
        handle = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window->nativeHandle()));
        ASSERT_TRUE(pumpUntil([&] { return sink.exposes > 0; }));
    }
    // The editor's window goes before the host's: destroying an X window destroys its children
    // with it. The tests that want the other order reset the host themselves.
    void TearDown() override {
        window.reset();
        host.reset();
        // Xvfb refuses some connections made right after others closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    bool pumpUntil(const std::function<bool()>& done, int ms = 2000) {
        return test::pumpUntil([&] { window->pumpEvents(); }, done, ms);
    }
    // The condition never holds, so this pumps for the full 60 ms. That gives input already sent
    // through XTest the time to arrive on the back-end's own connection and be handled.
    void settle() {
        pumpUntil([] { return false; }, 60);
    }
    // Press and release are sent without pumping between them, so the back-end finds both waiting.
    // The settle afterwards lets callers look at the sink straight away.
    void click(int x, int y, unsigned button = 1) {
        host->moveTo(handle, x, y);
        host->button(button, true);
        host->button(button, false);
        settle();
    }
    // readBack sets every alpha to 255, so this holds only if the sink's pixels are opaque as
    // well. A read-back that returns nothing compares as different.
    bool shownAsPresented() { return host->readBack(handle, kWidth, kHeight) == sink.pixels; }

    // Optional, so that a test can destroy the host in the middle while the editor's window object
    // lives on.
    std::optional<test::X11Host> host;
    // Declared before the window that refers to it: members are destroyed in reverse order, so the
    // sink outlives the window even without TearDown.
    PaintingSink sink;
    std::unique_ptr<gui::PlatformWindow> window;
    Window handle = 0;
};

TEST_F(X11WindowTest, OpensAsAChildOfTheHostWindowShowingWhatWasPresented) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host->display(), handle, &root, &parent, &children, &count);
    // Only the parent is of interest, but the list of children that XQueryTree allocates still has
    // to be freed.
    if (children)
        XFree(children);
    EXPECT_EQ(parent, static_cast<Window>(reinterpret_cast<std::uintptr_t>(host->parent())));
    EXPECT_TRUE(shownAsPresented());
}

TEST(X11Blitter, ShowsTheSameWithAndWithoutSharedMemory) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    // This test has no fixture, so it makes its own host. The blitter draws straight into the
    // host's window, over the host's own connection.
    test::X11Host host(300, 200);
    Display* d = host.display();
    Window target = static_cast<Window>(reinterpret_cast<std::uintptr_t>(host.parent()));
    PaintingSink pattern;
    for (bool shared : {true, false}) {
        XWindowAttributes a;
        XGetWindowAttributes(d, target, &a);
        platform::X11Blitter blitter(d, target, a.visual, a.depth, 300, 200, shared);
        EXPECT_EQ(blitter.usesSharedMemory(), shared); // Xvfb offers MIT-SHM
        gui::PixelSurface surface = pattern.surface();
        blitter.present(surface, {0, 0, 300, 200});
        XSync(d, False);
        std::vector<std::uint32_t> seen = host.readBack(target, 300, 200);
        // The two buffers have different row lengths: the read-back is 300 wide, the pattern
        // kWidth. The pixel at (2, 1) is seen[302] but pattern.pixels[kWidth + 2].
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(seen[y * 300 + x], pattern.pixels[y * kWidth + x]) << x << "," << y;
    }
}

// Xlib's default error handler ends the process on a bad window, so getting a null pointer back
// also shows that the error was caught. The null parent is refused in the same way.
TEST_F(X11WindowTest, RefusesAParentThatDoesNotExist) {
    PaintingSink other;
    EXPECT_EQ(gui::createPlatformWindow(reinterpret_cast<void*>(std::uintptr_t{0x7ffffff}), 10, 10,
                                        other),
              nullptr);
    EXPECT_EQ(gui::createPlatformWindow(nullptr, 10, 10, other), nullptr);
}

TEST_F(X11WindowTest, DeliversAClickAndADragInWindowCoordinatesAndShowsTheResult) {
    host->moveTo(handle, 100, 100);
    settle();
    host->button(1, true);
    // Ten steps of (10, 5) lead from (100, 100) to (200, 150), the position expected of the
    // release. Settling after each step lets the back-end see the moves one by one.
    for (int step = 1; step <= 10; ++step) {
        host->moveTo(handle, 100 + step * 10, 100 + step * 5);
        settle();
    }
    host->button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return !sink.mouse.empty() && sink.mouse.back().kind == 'u'; }));
    std::vector<MouseEvent> drag;
    // Moves without a button are the pointer travelling to its starting point. Dropping them
    // leaves the press first and the release last.
    for (const MouseEvent& e : sink.mouse)
        if (e.kind != 'm' || e.buttons != 0)
            drag.push_back(e);
    // A press, at least one move and a release. The number of moves is left open because motion
    // events may be merged, and the check also makes front() and back() below valid.
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front().kind, 'd');
    EXPECT_EQ(drag.front().x, 100);
    EXPECT_EQ(drag.front().y, 100);
    EXPECT_EQ(drag.front().buttons, gui::kLButton);
    for (std::size_t i = 1; i + 1 < drag.size(); ++i) {
        EXPECT_EQ(drag[i].kind, 'm');
        EXPECT_EQ(drag[i].buttons, gui::kLButton);
    }
    EXPECT_EQ(drag.back().x, 200);
    EXPECT_EQ(drag.back().y, 150);
    // The release still names the button that was let go, so a receiver can tell which one it was.
    EXPECT_EQ(drag.back().buttons, gui::kLButton);
    settle();
    EXPECT_TRUE(shownAsPresented());
    screenshot("x11-drag");
}

TEST_F(X11WindowTest, ReportsButtonsModifiersAndDoubleClicks) {
    click(50, 60, 3);
    // Shift is pressed on the server's keyboard, not passed to the back-end directly, so the
    // modifier has to come from the state of the X events.
    host->key(XK_Shift_L, true);
    click(50, 60, 1);
    host->key(XK_Shift_L, false);
    // The clicks move to x = 300 so that the first of them cannot pair up with the Shift click at
    // x = 50. It must arrive as a plain press.
    click(300, 60, 1);
    click(300, 60, 1); // the second press of a double click
    std::vector<MouseEvent> downs;
    for (const MouseEvent& e : sink.mouse)
        if (e.kind == 'd')
            downs.push_back(e);
    // Four presses for four clicks: a double click is a flag on its second press, not an
    // additional event.
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].buttons, gui::kRButton);
    EXPECT_EQ(downs[1].buttons, gui::kLButton | gui::kShift);
    EXPECT_EQ(downs[2].buttons, gui::kLButton);
    EXPECT_EQ(downs[3].buttons, gui::kLButton | gui::kDoubleClick);
}

// X reports a wheel notch as a press and release of button 4 (up) or 5 (down). The back-end has to
// give one wheel event for each pair, +1 or -1, and no button events at all.
TEST_F(X11WindowTest, TurnsWheelNotchesIntoDistances) {
    host->moveTo(handle, 400, 200);
    host->button(4, true);
    host->button(4, false);
    host->button(5, true);
    host->button(5, false);
    settle();
    std::vector<MouseEvent> wheel;
    for (const MouseEvent& e : sink.mouse)
        if (e.kind == 'w')
            wheel.push_back(e);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].distance, 1.0f);
    EXPECT_EQ(wheel[1].distance, -1.0f);
    EXPECT_EQ(wheel[0].x, 400);
    EXPECT_EQ(wheel[0].y, 200);
    EXPECT_TRUE(std::none_of(sink.mouse.begin(), sink.mouse.end(),
                             [](const MouseEvent& e) { return e.kind == 'd' || e.kind == 'u'; }));
}

// With the focus on the host's window, X offers a key first to the window under the pointer and
// then to its ancestors up to the focus window. The keys reach the host only because the editor's
// window does not select them.
TEST_F(X11WindowTest, LeavesKeysToTheHostWindowAndTakesNoFocusOnClick) {
    click(10, 10);
    EXPECT_EQ(host->focused(), host->window());
    host->moveTo(handle, 100, 100); // keys go to the window under the pointer if it wants them
    host->tap(XK_space);
    host->tap(XK_a);
    settle();
    EXPECT_EQ(host->keysReceived(), (std::vector<KeySym>{XK_space, XK_a}));
    EXPECT_TRUE(sink.keysDown.empty());
    EXPECT_TRUE(sink.keysUp.empty());
}

TEST_F(X11WindowTest, SeveralWindowsOpenAtOnceAndOpenedAndClosedManyTimes) {
    PaintingSink secondSink;
    std::unique_ptr<gui::PlatformWindow> second =
        gui::createPlatformWindow(host->parent(), 300, 100, secondSink);
    ASSERT_TRUE(second);
    secondSink.window = second.get();
    // Each edits in turn and gives the focus back to the host.
    std::vector<std::string> results;
    // The first window edits again after the second, so the focus is taken and returned three
    // times across two windows of one process. Each edit must report its text exactly once, hence
    // the three results.
    for (gui::PlatformWindow* w : {window.get(), second.get(), window.get()}) {
        w->beginTextEdit({10, 10, 120, 26}, "Tines", {},
                         [&](const std::string& t) { results.push_back(t); });
        w->pumpEvents();
        EXPECT_NE(host->focused(), host->window());
        w->endTextEdit();
        EXPECT_EQ(host->focused(), host->window());
    }
    EXPECT_EQ(results.size(), 3u);
    second.reset();
    // Windows come and go, each with an edit left open, while the first stays.
    int cycles = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
         std::chrono::steady_clock::now() < end; ++cycles) {
        // The sink is declared before its window, so at the end of each round the window is
        // destroyed first. Its edit is still open then, and closing must cope with that and return
        // the focus.
        PaintingSink s;
        auto w = gui::createPlatformWindow(host->parent(), 200, 80, s);
        ASSERT_TRUE(w);
        s.window = w.get();
        w->pumpEvents();
        s.paint(20, 20, 5, 0xff0000ffu);
        w->beginTextEdit({5, 5, 100, 21}, "x", {}, [](const std::string&) {});
    }
    // Guards against a loop so slow that it hardly tested anything in its 1.5 seconds.
    EXPECT_GT(cycles, 5);
    EXPECT_EQ(host->focused(), host->window());
    // The surviving window must still receive input and show its picture after all the others have
    // gone.
    click(100, 100);
    EXPECT_TRUE(std::any_of(sink.mouse.begin(), sink.mouse.end(),
                            [](const MouseEvent& e) { return e.kind == 'd' && e.x == 100; }));
    EXPECT_TRUE(shownAsPresented());
}

// ---- the kit's frame in an X11 window against its offscreen render

class X11FrameTest : public ::testing::Test {
public: // the shared gesture script drives it
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(kThreadsReady);
        host.emplace(kWidth + 40, kHeight + 200);
        host->focus();
        // Given a parent, the test frame opens a real window there. The offscreen one below gets a
        // null parent and serves as the reference picture.
        shown.emplace(host->parent());
        ASSERT_TRUE(shown->frame->getPlatformWindow());
        handle = static_cast<Window>(
            reinterpret_cast<std::uintptr_t>(shown->frame->getPlatformWindow()->nativeHandle()));
        settle();
    }
    void TearDown() override {
        shown.reset();
        host.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    // Same idea as in the other fixture, but it calls the frame's idle, as a host would, for the
    // full 80 ms.
    void settle() {
        test::pumpUntil([&] { shown->frame->idle(); }, [] { return false; }, 80);
    }
    // The same gesture through XTest into the window and straight into the offscreen frame.
    void press(int x, int y) {
        // The pointer must have arrived before the button goes down, since an XTest button event
        // carries no position. The offscreen frame gets the same press as a direct call, which
        // keeps the state of both frames in step.
        host->moveTo(handle, x, y);
        settle();
        host->button(1, true);
        settle();
        offscreen.frame->onMouseDown(x, y, gui::kLButton);
    }
    void moveTo(int x, int y) {
        host->moveTo(handle, x, y);
        settle();
        offscreen.frame->onMouseMoved(x, y, gui::kLButton);
    }
    // The position reaches only the offscreen frame; the real button is released wherever the
    // pointer is. Callers must therefore have moved to (x, y) before, as the gesture script does
    // with its sixth step to (cx + 24, cy - 36).
    void release(int x, int y) {
        host->button(1, false);
        settle();
        offscreen.frame->onMouseUp(x, y, gui::kLButton);
    }
    // Unlike press and release, this acts on the shown window only. A test that compares pixels
    // afterwards must first bring the offscreen frame to the same state by hand.
    void click(int x, int y) {
        host->moveTo(handle, x, y);
        host->button(1, true);
        host->button(1, false);
        settle();
    }
    int differingPixels() {
        // Lets the offscreen frame carry out its pending redraws before its pixels are taken as
        // the reference.
        offscreen.frame->idle();
        std::vector<std::uint32_t> seen = host->readBack(handle, kWidth, kHeight);
        const std::vector<std::uint32_t>& expected = offscreen.pixels();
        // A failed read-back is empty. It counts as every pixel differing, so it cannot pass for a
        // match.
        if (seen.size() != expected.size())
            return kWidth * kHeight;
        int differing = 0;
        // The read-back has alpha 255 throughout, so the reference gets it too: an offscreen
        // 0x00332211 is compared as 0xff332211.
        for (std::size_t i = 0; i < seen.size(); ++i)
            differing += seen[i] != (expected[i] | 0xff000000u);
        return differing;
    }

    std::optional<test::X11Host> host;
    std::optional<test::TestFrame> shown;
    test::TestFrame offscreen{nullptr};
    Window handle = 0;
};

TEST_F(X11FrameTest, ShowsExactlyTheOffscreenRenderAfterAClickAndADrag) {
    test::dragKnobAndPressButton(*this, [&] { screenshot("x11-frame-button-held"); });
    screenshot("x11-frame");
}

TEST_F(X11FrameTest, OpensTheKitsMenuAndTextFieldNatively) {
    // The menu button: the X11 menu opens at its lower-left corner, modally;
    // while it is open the button shows its pressed picture; keys choose.
    const gui::CRect m = shown->menu->getViewSize();
    // Written by the player's thread and read here only after whilePlaying has joined it, so it
    // needs no lock.
    std::vector<std::uint32_t> duringMenu;
    test::whilePlaying(
        [&](test::X11Input& input) {
            duringMenu = input.readBack(handle, kWidth, kHeight);
            screenshot("x11-frame-menu");
            // The first Down lights item 0, the next two lead to 1 and 2, and Return chooses item
            // 2.
            for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Return})
                input.tap(k);
        },
        [&] { click(m.left + 3, m.top + 3); });
    EXPECT_FALSE(shown->menu->isOpen());
    ASSERT_EQ(shown->listener.changes.size(), 1u);
    EXPECT_EQ(shown->listener.changes[0].tag, 105);
    EXPECT_EQ(shown->listener.changes[0].value, 2.0f); // "Load Bank..."
    // The offscreen menu button is given the focus to draw it pressed, without opening a menu. It
    // is redrawn before the comparison.
    offscreen.frame->setFocusView(offscreen.menu);
    offscreen.menu->setDirty();
    offscreen.frame->idle();
    // Compared above the menu, which covers the rest of the window's read-back.
    int differing = 0;
    ASSERT_EQ(duringMenu.size(), offscreen.pixels().size());
    // The pixels are stored row by row, so the first m.bottom * kWidth of them are the full rows
    // from the top down to the button's lower edge.
    for (std::size_t i = 0; i < static_cast<std::size_t>(m.bottom) * kWidth; ++i)
        differing += duringMenu[i] != (offscreen.pixels()[i] | 0xff000000u);
    EXPECT_EQ(differing, 0);
    // Takes the pressed look away again and sets the value chosen in the shown frame, so that now
    // the whole window can be compared.
    offscreen.frame->setFocusView(nullptr);
    offscreen.menu->setDirty();
    offscreen.menu->setValue(2.0f);
    EXPECT_EQ(differingPixels(), 0);

    // The name field: the inline editor opens over it with all selected.
    const gui::CRect f = test::TestFrame::kField;
    click(f.left + 5, f.top + 5);
    EXPECT_TRUE(shown->field->isEditing());
    // No key is needed to clear the field: the whole text is selected, so the first letter
    // replaces it.
    for (KeySym k : {XK_m, XK_k})
        host->tap(k);
    settle();
    screenshot("x11-frame-edit");
    host->tap(XK_Return);
    settle();
    EXPECT_FALSE(shown->field->isEditing());
    EXPECT_EQ(shown->field->getText(), "mk");
    ASSERT_EQ(shown->listener.changes.size(), 2u);
    EXPECT_EQ(shown->listener.changes[1].tag, 102);
    EXPECT_EQ(host->focused(), host->window());
    // The offscreen frame saw neither the click nor the keys and is given the resulting text
    // directly.
    offscreen.field->setText("mk");
    EXPECT_EQ(differingPixels(), 0);
}

TEST_F(X11FrameTest, TheSpaceBarReachesTheHostWhileTheFrameIsOpen) {
    const gui::CRect k = test::TestFrame::kKnob;
    click(k.left + 30, k.top + 30); // a control clicked: the host keeps the keyboard
    host->moveTo(handle, k.left + 30, k.top + 30);
    host->tap(XK_space);
    settle();
    EXPECT_EQ(host->keysReceived(), std::vector<KeySym>{XK_space});
    // And after a name edit, wherever the pointer is.
    const gui::CRect f = test::TestFrame::kField;
    click(f.left + 5, f.top + 5);
    ASSERT_TRUE(shown->field->isEditing());
    host->tap(XK_space); // typed into the name
    host->tap(XK_Return);
    settle();
    EXPECT_EQ(shown->field->getText(), " ");
    host->tap(XK_space);
    settle();
    // The check before the edit emptied the host's queue, so this one space is the one sent after
    // Return. The space typed into the name and the Return itself must not show up here.
    EXPECT_EQ(host->keysReceived(), std::vector<KeySym>{XK_space});
}

// ---- pop-up menu

class X11MenuTest : public X11WindowTest {
protected:
    // Runs the menu at the frame's point (x, y) while `play` gives input; the
    // menu's window is the topmost child of the root once it is open.
    void run(int x, int y, const std::function<void(test::X11Input&, Window menu)>& play,
             std::vector<gui::PlatformMenuItem> items = programMenu()) {
        // topmost() is asked on the player's thread, after whilePlaying's initial delay has given
        // the menu time to open. Play should close the menu itself; otherwise Escape does so after
        // about three seconds and the result is -1.
        test::whilePlaying([&](test::X11Input& input) { play(input, input.topmost()); },
                           [&] {
                               window->popupMenu(items, x, y, [this](int index) {
                                   chosen.push_back(index);
                                   afterClose();
                               });
                           });
    }
    // What the kit would do with the choice; runs before popupMenu returns.
    std::function<void()> afterClose = [] {};
    // One entry for each menu that has closed: the index of the item, or -1 for no choice.
    std::vector<int> chosen;
};

// The menu's window read back against the same menu drawn offscreen.
int differingFromPainted(test::X11Input& input, Window menu, int highlighted) {
    // Builds the expected picture from programMenu() and default metrics, so it fits only menus
    // opened with run's default items. A highlight of -1 lights no item.
    const std::vector<gui::PlatformMenuItem> items = programMenu();
    platform::MenuMetrics metrics;
    platform::MenuLayout layout(items, metrics, platform::menuTextWidth);
    gui::CSurface expected(layout.width(), layout.height());
    platform::MenuPainter(items, layout, metrics).paintAll(expected, highlighted);
    std::vector<std::uint32_t> seen = input.readBack(menu, layout.width(), layout.height());
    if (seen.size() != expected.pixels().size())
        return layout.width() * layout.height();
    int differing = 0;
    for (std::size_t i = 0; i < seen.size(); ++i)
        differing += seen[i] != expected.pixels()[i];
    return differing;
}

TEST_F(X11MenuTest, ChoosesTheClickedItemAndMayExtendBeyondTheEditor) {
    XWindowAttributes a{};
    int editorBottom = 0, editorX = 0;
    // The editor's lower edge in root coordinates. The menu is a child of the root, so its
    // attributes are in the same coordinates and the two can be compared below.
    host->toRoot(handle, 0, kHeight, editorX, editorBottom);
    run(700, 300, [&](test::X11Input& input, Window menu) {
        XGetWindowAttributes(input.display(), menu, &a);
        screenshot("x11-menu");
        // Item 6 ("Program 2") sits in the first column below the separator.
        int y = 1 + 4 * 18 + 7 + 1 * 18 + 9;
        // Here y is 1 + 72 + 7 + 18 + 9 = 107: past the four commands at 18 pixels each, the
        // separator's 7 and "Program 1", then half a row into item 6.
        input.moveTo(menu, 40, y);
        input.button(1, true);
        input.button(1, false);
    });
    EXPECT_TRUE(a.override_redirect);
    EXPECT_GT(a.y + a.height, editorBottom); // four columns of 26 reach below the editor
    EXPECT_EQ(chosen, std::vector<int>{6});
}

TEST_F(X11MenuTest, ClosesWithoutAChoiceOnEscapeOrAClickBeside) {
    run(100, 50, [](test::X11Input& input, Window) { input.tap(XK_Escape); });
    run(100, 50, [&](test::X11Input& input, Window) {
        input.moveTo(handle, 5, 5); // left of the menu
        input.button(1, true);
        input.button(1, false);
    });
    EXPECT_EQ(chosen, (std::vector<int>{-1, -1}));
    // Gives a press that was wrongly passed on the time to reach the sink before its absence is
    // checked.
    settle();
    // The click that closed the menu is not a click in the frame.
    EXPECT_TRUE(std::none_of(sink.mouse.begin(), sink.mouse.end(),
                             [](const MouseEvent& e) { return e.kind == 'd'; }));
}

TEST_F(X11MenuTest, ChoosesWithTheKeyboardAcrossColumnsAndLooksAsDrawnOffscreen) {
    XWindowAttributes a{};
    int atRest = -1, highlighted = -1;
    run(100, 50, [&](test::X11Input& input, Window menu) {
        XGetWindowAttributes(input.display(), menu, &a);
        atRest = differingFromPainted(input, menu, -1);
        input.tap(XK_Down);  // Load Preset... (0)
        input.tap(XK_Right); // Program 22 (26)
        input.tap(XK_Down);  // 27
        // The keys are handled on the thread that runs the menu, so the redraw needs a moment
        // before the window is read back.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        highlighted = differingFromPainted(input, menu, 27);
        input.tap(XK_Return);
    });
    int x = 0, y = 0;
    host->toRoot(handle, 100, 50, x, y);
    EXPECT_EQ(a.x, x); // its top-left corner where the kit asked
    EXPECT_EQ(a.y, y);
    EXPECT_EQ(chosen, std::vector<int>{27});
    EXPECT_EQ(atRest, 0);
    EXPECT_EQ(highlighted, 0); // the two items redrawn alone match a whole new drawing
}

TEST_F(X11MenuTest, ReleasingTheOpeningClickDoesNotChoose) {
    host->moveTo(handle, 100, 50);
    host->button(3, true); // the press that opened the menu, as the kit would see it
    run(100, 50, [](test::X11Input& input, Window) {
        input.button(3, false);
        // If the release did choose an item, the menu would close during this pause with that
        // item's index. Only a menu that is still open turns the Escape into -1.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        input.tap(XK_Escape);
    });
    EXPECT_EQ(chosen, std::vector<int>{-1});
}

TEST_F(X11MenuTest, LetsItsGrabsGoTheMomentItCloses) {
    // Another client may grab as soon as the menu has closed, without an idle
    // call from the host, and before the kit acts on the choice (which may
    // open a file dialog).
    bool grabbedInChoice = false;
    afterClose = [&] {
        Display* d = host->display();
        // A grab fails with AlreadyGrabbed only while another client holds one. The host's
        // connection is a different client from the back-end's, so success proves that the menu
        // has let go of both pointer and keyboard.
        grabbedInChoice = XGrabPointer(d, host->window(), False, ButtonPressMask, GrabModeAsync,
                                       GrabModeAsync, None, None, CurrentTime) == GrabSuccess &&
                          XGrabKeyboard(d, host->window(), False, GrabModeAsync, GrabModeAsync,
                                        CurrentTime) == GrabSuccess;
        // Releases the test's own grabs at once; kept, they would hold up input for every other
        // client.
        XUngrabPointer(d, CurrentTime);
        XUngrabKeyboard(d, CurrentTime);
        XSync(d, False);
    };
    bool heldWhileOpen = false;
    run(100, 50, [&](test::X11Input& input, Window) {
        Display* d = input.display();
        Window root = DefaultRootWindow(d);
        // The counterpart to the check after closing: while the menu is open, a third connection
        // must be refused. Without it, a menu that never grabbed anything would pass too.
        heldWhileOpen = XGrabPointer(d, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                     None, None, CurrentTime) == AlreadyGrabbed;
        input.tap(XK_Down);
        input.tap(XK_Return);
    });
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_TRUE(grabbedInChoice);
}

// ---- inline editor

class X11EditTest : public X11WindowTest {
protected:
    // Settling after the start lets the edit box appear and take the focus; keys sent earlier
    // could go to the host. The callback adds one entry to results for each edit that ends.
    void begin(const std::string& text, int maxCharacters = 255) {
        style.maxCharacters = maxCharacters;
        window->beginTextEdit(field, text, style,
                              [this](const std::string& t) { results.push_back(t); });
        settle();
    }
    // Printable ASCII characters have the same values as their keysyms, so a cast is enough. No
    // Shift is pressed, so the text should need none: a capital would arrive as its small letter.
    void type(const std::string& ascii) {
        for (char c : ascii)
            host->tap(static_cast<KeySym>(c));
        settle();
    }
    // 120 x 16 pixels, in the coordinates of the editor's window.
    gui::PlatformRect field{428, 128, 548, 144};
    gui::PlatformTextEditStyle style{{0, 0, 0, 255}, {135, 173, 52, 255}};
    std::vector<std::string> results;
};

TEST_F(X11EditTest, ReplacesTheSelectedTextAndCommitsOnEnter) {
    begin("Init Piano");
    screenshot("x11-edit-selected");
    type("mk");
    host->tap(XK_Return);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"mk"});
    // The host has the keyboard again.
    host->tap(XK_b);
    settle();
    EXPECT_EQ(host->keysReceived(), std::vector<KeySym>{XK_b});
}

TEST_F(X11EditTest, HoldsTheFocusOnlyWhileEditingAndGivesItBackHoweverTheEditEnds) {
    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"Enter", [&] { host->tap(XK_Return); }},    {"Escape", [&] { host->tap(XK_Escape); }},
        {"Tab", [&] { host->tap(XK_Tab); }},         {"a click beside", [&] { click(20, 20); }},
        {"the kit", [&] { window->endTextEdit(); }},
    };
    for (const Ending& e : endings) {
        begin("Soft");
        EXPECT_NE(host->focused(), host->window()) << e.name;
        // This also empties the host's queue, so the key that ended the previous edit, Enter for
        // example, is caught here if it leaked through to the host.
        EXPECT_TRUE(host->keysReceived().empty()) << e.name;
        e.end();
        settle();
        EXPECT_EQ(host->focused(), host->window()) << e.name;
    }
    EXPECT_EQ(results.size(), std::size(endings));
    // Where the focus was has gone meanwhile: it goes to the host's window.
    Display* d = host->display();
    Window elsewhere = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 20, 20, 0, 0, 0);
    XMapWindow(d, elsewhere);
    XSync(d, False);
    XSetInputFocus(d, elsewhere, RevertToParent, CurrentTime);
    XSync(d, False);
    begin("Soft");
    // The window that had the focus before the edit vanishes while the edit is open. Giving the
    // focus back to it would now be an X error, so the back-end needs the host's window as a
    // fallback.
    XDestroyWindow(d, elsewhere);
    XSync(d, False);
    host->tap(XK_Return);
    settle();
    EXPECT_EQ(host->focused(), host->window());
    // The user moving the focus elsewhere ends the edit, and the focus stays there.
    begin("Soft");
    type("x");
    XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(d, False);
    // Five endings, the edit whose earlier focus window vanished, and this one make seven results.
    ASSERT_TRUE(pumpUntil([&] { return results.size() == std::size(endings) + 2; }));
    EXPECT_EQ(results.back(), "x");
    // Ending the edit must not pull the focus back to the host here, because the user has already
    // put it somewhere else.
    EXPECT_EQ(host->focused(), static_cast<Window>(PointerRoot));
}

TEST_F(X11EditTest, EditsWithCaretKeysAndTypesBeyondAscii) {
    // Gives the character a keycode if the keyboard has none, before the edit starts. XTest sends
    // keycodes and cannot type a character that no key carries.
    host->mapSpareKey(XK_udiaeresis);
    begin("Rhodes");
    host->tap(XK_End);
    host->tap(XK_BackSpace);
    host->tap(XK_Home);
    host->tap(XK_udiaeresis);
    settle();
    screenshot("x11-edit-typing");
    // The box read back shows what the painter draws, with the caret on or off.
    const std::vector<Window> boxes = childrenOf(host->display(), handle);
    // The edit box is expected to be the only child of the editor's window, so the first child can
    // be read back as the box.
    ASSERT_EQ(boxes.size(), 1u);
    const int w = field.right - field.left, h = field.bottom - field.top;
    std::vector<std::uint32_t> seen = host->readBack(boxes[0], w, h);
    platform::LineEdit edit("\xc3\xbcRhode");
    // Offsets count bytes, and this character takes two in UTF-8, so 2 is the place right behind
    // it.
    edit.setCaret(2, false); // after the ü
    bool matches = false;
    for (bool caret : {true, false}) {
        gui::CSurface expected(w, h);
        platform::LineEditPainter(w, h, style).paint(expected, edit, caret);
        matches = matches || seen == expected.pixels();
    }
    EXPECT_TRUE(matches);
    window->endTextEdit(); // commits at once, like Enter
    EXPECT_EQ(results, std::vector<std::string>{"\xc3\xbcRhode"});
}

// An abandoned edit still calls back, with the text it started from. The caller thus gets exactly
// one result however an edit ends.
TEST_F(X11EditTest, EscapeEndsWithTheOriginalText) {
    begin("Soft");
    type("xyz");
    host->tap(XK_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"Soft"});
}

TEST_F(X11EditTest, AClickBesideTheFieldCommitsAndReachesTheFrame) {
    begin("Soft");
    type("hard");
    click(20, 20);
    ASSERT_EQ(results, std::vector<std::string>{"hard"});
    EXPECT_TRUE(std::any_of(sink.mouse.begin(), sink.mouse.end(),
                            [](const MouseEvent& e) { return e.kind == 'd' && e.x == 20; }));
}

TEST_F(X11EditTest, SurvivesTheHostDestroyingItsWindowFirst) {
    begin("Soft");
    type("x");
    host.reset(); // takes our window and the edit box down with it
    // The back-end learns of the destruction from its events and then ends the edit by itself,
    // handing over what had been typed so far.
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"x"});
    // Nothing may name the dead window now: each of these would be a fatal X error.
    sink.paint(10, 10, 3, 0xff00ff00u);
    window->setMouseCapture(true);
    window->popupMenu(programMenu(), 0, 0, [&](int index) { EXPECT_EQ(index, -1); });
    // Nothing is pumped between this call and the check, so without a window the edit must end at
    // once and return its text unchanged.
    window->beginTextEdit(field, "again", {}, [&](const std::string& t) { results.push_back(t); });
    EXPECT_EQ(results.back(), "again");
    window.reset();
}

// Counts the X errors that reach the host's (process-wide) error handler.
int hostErrors = 0;
// Replaces Xlib's default handler, which would end the process, so that errors can be counted.
// Xlib ignores the return value.
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

TEST_F(X11EditTest, SendsNoErrorToTheHostWhenUsedBeforeItNoticesItsWindowIsGone) {
    begin("Soft");
    // The counter is global and keeps its value between tests, so it starts afresh here.
    hostErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countHostError);
    host.reset(); // our window and the edit box go with it; nothing pumped yet
    // Each of these names the dead window before its DestroyNotify is read.
    sink.paint(10, 10, 3, 0xff00ff00u);
    window->currentModifiers();
    window->setMouseCapture(true);
    window.reset();
    // The handler belongs to the whole process; later tests must get the previous one back.
    XSetErrorHandler(previous);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11EditTest, CopiesToTheClipboardForOthersAndPastesItBack) {
    begin("Suitcase");
    // The edit opens with everything selected, so Ctrl+C copies the whole text without further
    // keys.
    host->key(XK_Control_L, true);
    host->tap(XK_c);
    host->key(XK_Control_L, false);
    settle();
    // Another client asks for the text: we answer at idle.
    Display* d = host->display();
    Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom property = XInternAtom(d, "TEST_PASTE", False);
    // Asks the owner of the clipboard to put the text into a property of the requestor window. A
    // SelectionNotify to that window then says whether it did.
    XConvertSelection(d, clipboard, utf8, property, requestor, CurrentTime);
    XSync(d, False);
    std::string received;
    test::pumpUntil(
        [&] {
            // Asker and answerer share this thread, so the back-end must be pumped in the same
            // loop that waits for its answer.
            window->pumpEvents();
            XEvent e;
            while (XCheckTypedWindowEvent(d, requestor, SelectionNotify, &e)) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, remaining = 0;
                unsigned char* data = nullptr;
                // A property of None means the owner refused. The length of 1024 counts units of
                // four bytes, ample for this text, and True deletes the property once it has been
                // read.
                if (e.xselection.property != None &&
                    XGetWindowProperty(d, requestor, property, 0, 1024, True, AnyPropertyType,
                                       &type, &format, &count, &remaining, &data) == Success &&
                    data) {
                    received.assign(reinterpret_cast<char*>(data), count);
                    XFree(data);
                }
            }
        },
        [&] { return !received.empty(); });
    XDestroyWindow(d, requestor);
    EXPECT_EQ(received, "Suitcase");
    // And back into the editor, after the end of the text.
    host->tap(XK_End);
    // End has dropped the selection, so the paste adds to the text instead of replacing it.
    host->key(XK_Control_L, true);
    host->tap(XK_v);
    host->key(XK_Control_L, false);
    settle();
    window->endTextEdit();
    EXPECT_EQ(results, std::vector<std::string>{"SuitcaseSuitcase"});
}

TEST_F(X11EditTest, StopsAtTheCharacterLimit) {
    // With a limit of 4, the letters a to d are taken and e and f are dropped; the edit itself
    // goes on.
    begin("", 4);
    type("abcdef");
    window->endTextEdit();
    EXPECT_EQ(results, std::vector<std::string>{"abcd"});
}

TEST_F(X11EditTest, PastesTheClipboardsUtf8Text) {
    // The host connection owns CLIPBOARD and answers as another application would.
    Display* d = host->display();
    Window owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XSetSelectionOwner(d, clipboard, owner, CurrentTime);
    XSync(d, False);
    const std::string offered = "Wurli \xe2\x80\x93 200A\nsecond line";
    begin("Soft");
    host->key(XK_Control_L, true);
    host->tap(XK_v);
    host->key(XK_Control_L, false);
    // Plays both sides in turn on one thread: the back-end sends its request while pumping, then
    // the owner answers what has arrived. A plain settle would leave the request unanswered.
    auto serve = [&] {
        window->pumpEvents();
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            // The host's connection also receives the host window's own events, such as key
            // releases and exposures, which are skipped here.
            if (e.type != SelectionRequest)
                continue;
            XSelectionRequestEvent& r = e.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = r.requestor;
            reply.selection = r.selection;
            reply.target = r.target;
            reply.time = r.time;
            // None tells the requestor that its target is not available. Only a request for UTF-8
            // text gets the data and the property's name instead.
            reply.property = None;
            if (r.target == utf8) {
                XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()),
                                static_cast<int>(offered.size()));
                reply.property = r.property;
            }
            XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(d);
        }
    };
    test::pumpUntil(
        serve, [] { return false; }, 300);
    window->endTextEdit();
    XDestroyWindow(d, owner);
    // The paste replaces the selected "Soft" and stops at the line break, since the field has a
    // single line. The dash, three bytes in UTF-8, comes through whole.
    EXPECT_EQ(results, std::vector<std::string>{"Wurli \xe2\x80\x93 200A"});
}

TEST_F(X11EditTest, DropsAPasteThatArrivesAfterItsEditEnded) {
    // The owner answers only when told: the edit ends while the paste is on its way.
    Display* d = host->display();
    Window owner = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    XSetSelectionOwner(d, clipboard, owner, CurrentTime);
    XSync(d, False);
    begin("Soft");
    host->key(XK_Control_L, true);
    host->tap(XK_v);
    host->key(XK_Control_L, false);
    // Long enough for the back-end to ask for the clipboard; the request then waits unread on the
    // host's connection.
    settle();
    window->endTextEdit();
    // The new edit is in the same window, so a late answer could land in it unless the back-end
    // knows that the request belonged to the edit before.
    begin("Hard");
    std::optional<XSelectionRequestEvent> request;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            XEvent e;
            // Stops at the first SelectionRequest and throws away other events before it. The
            // request is kept because the answer must repeat its fields.
            while (!request && XPending(d)) {
                XNextEvent(d, &e);
                if (e.type == SelectionRequest)
                    request = e.xselectionrequest;
            }
        },
        [&] { return request.has_value(); }, 2000));
    const std::string offered = "late";
    XChangeProperty(d, request->requestor, request->property, request->target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered.data()),
                    static_cast<int>(offered.size()));
    // A correct answer in every field, so that only its lateness can be the reason for dropping
    // it.
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request->requestor;
    reply.selection = request->selection;
    reply.target = request->target;
    reply.property = request->property;
    reply.time = request->time;
    XSendEvent(d, request->requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
    settle();
    window->endTextEdit();
    XDestroyWindow(d, owner);
    // The first edit ended before any data came, so its text is unchanged. "Hard" was fully
    // selected and would have been replaced by "late" if the paste had been accepted.
    EXPECT_EQ(results, (std::vector<std::string>{"Soft", "Hard"}));
}

} // namespace
