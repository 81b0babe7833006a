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
#include "platform/x11/X11Blitter.h"
#include "vst/VstAbi.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using test::kHeight;
using test::kWidth;
using test::MouseEvent;
using test::PaintingSink;
using test::programMenu;

void screenshot(const char* name) {
    if (const char* dir = std::getenv("QUILLORA_SHOT_DIR")) {
        std::string command = std::string("import -window root ") + dir + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        host.emplace(kWidth + 40, kHeight + 200);
        window = gui::createPlatformWindow(host->parent(), kWidth, kHeight, sink);
        ASSERT_TRUE(window);
        sink.window = window.get();
        handle = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window->nativeHandle()));
        ASSERT_TRUE(pumpUntil([&] { return sink.exposes > 0; }));
    }
    void TearDown() override {
        window.reset();
        host.reset();
        // Xvfb refuses some connections made right after others closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    bool pumpUntil(const std::function<bool()>& done, int ms = 2000) {
        return test::pumpUntil([&] { window->pumpEvents(); }, done, ms);
    }
    void settle() {
        pumpUntil([] { return false; }, 60);
    }
    void click(int x, int y, unsigned button = 1) {
        host->moveTo(handle, x, y);
        host->button(button, true);
        host->button(button, false);
        settle();
    }
    bool shownAsPresented() { return host->readBack(handle, kWidth, kHeight) == sink.pixels; }

    std::optional<test::X11Host> host;
    PaintingSink sink;
    std::unique_ptr<gui::PlatformWindow> window;
    Window handle = 0;
};

TEST_F(X11WindowTest, OpensAsAChildOfTheHostWindowShowingWhatWasPresented) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(host->display(), handle, &root, &parent, &children, &count);
    if (children)
        XFree(children);
    EXPECT_EQ(parent, static_cast<Window>(reinterpret_cast<std::uintptr_t>(host->parent())));
    EXPECT_TRUE(shownAsPresented());
}

TEST(X11Blitter, ShowsTheSameWithAndWithoutSharedMemory) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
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
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(seen[y * 300 + x], pattern.pixels[y * kWidth + x]) << x << "," << y;
    }
}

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
    for (int step = 1; step <= 10; ++step) {
        host->moveTo(handle, 100 + step * 10, 100 + step * 5);
        settle();
    }
    host->button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return !sink.mouse.empty() && sink.mouse.back().kind == 'u'; }));
    std::vector<MouseEvent> drag;
    for (const MouseEvent& e : sink.mouse)
        if (e.kind != 'm' || e.buttons != 0)
            drag.push_back(e);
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
    EXPECT_EQ(drag.back().buttons, gui::kLButton);
    settle();
    EXPECT_TRUE(shownAsPresented());
    screenshot("x11-drag");
}

TEST_F(X11WindowTest, ReportsButtonsModifiersAndDoubleClicks) {
    click(50, 60, 3);
    host->key(XK_Shift_L, true);
    click(50, 60, 1);
    host->key(XK_Shift_L, false);
    click(300, 60, 1);
    click(300, 60, 1); // the second press of a double click
    std::vector<MouseEvent> downs;
    for (const MouseEvent& e : sink.mouse)
        if (e.kind == 'd')
            downs.push_back(e);
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].buttons, gui::kRButton);
    EXPECT_EQ(downs[1].buttons, gui::kLButton | gui::kShift);
    EXPECT_EQ(downs[2].buttons, gui::kLButton);
    EXPECT_EQ(downs[3].buttons, gui::kLButton | gui::kDoubleClick);
}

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

TEST_F(X11WindowTest, TakesTheKeyboardFocusOnClickAndTranslatesKeys) {
    click(10, 10);
    host->tap(XK_a);
    host->tap(XK_Left);
    host->key(XK_Control_L, true);
    host->tap(XK_Up);
    host->key(XK_Control_L, false);
    settle();
    std::vector<gui::PlatformKey> keys;
    for (const gui::PlatformKey& k : sink.keysDown)
        if (k.virtualKey != vst::VKEY_CONTROL)
            keys.push_back(k);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].character, 'a');
    EXPECT_EQ(keys[0].virtualKey, 0);
    EXPECT_EQ(keys[1].virtualKey, vst::VKEY_LEFT);
    EXPECT_EQ(keys[1].character, 0);
    EXPECT_EQ(keys[2].virtualKey, vst::VKEY_UP);
    EXPECT_EQ(keys[2].modifiers, vst::MODIFIER_COMMAND);
    EXPECT_GE(sink.keysUp.size(), 3u);
}

// ---- the kit's frame in an X11 window against its offscreen render

class X11FrameTest : public ::testing::Test {
public: // the shared gesture script drives it
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        host.emplace(kWidth + 40, kHeight + 200);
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
    void settle() {
        test::pumpUntil([&] { shown->frame->idle(); }, [] { return false; }, 80);
    }
    // The same gesture through XTest into the window and straight into the offscreen frame.
    void press(int x, int y) {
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
    void release(int x, int y) {
        host->button(1, false);
        settle();
        offscreen.frame->onMouseUp(x, y, gui::kLButton);
    }
    void click(int x, int y) {
        host->moveTo(handle, x, y);
        host->button(1, true);
        host->button(1, false);
        settle();
    }
    int differingPixels() {
        offscreen.frame->idle();
        std::vector<std::uint32_t> seen = host->readBack(handle, kWidth, kHeight);
        const std::vector<std::uint32_t>& expected = offscreen.pixels();
        if (seen.size() != expected.size())
            return kWidth * kHeight;
        int differing = 0;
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
    // The menu button: the X11 menu opens at its lower-left corner; keys choose.
    const gui::CRect m = shown->menu->getViewSize();
    click(m.left + 3, m.top + 3);
    EXPECT_TRUE(shown->menu->isOpen());
    screenshot("x11-frame-menu");
    for (KeySym k : {XK_Down, XK_Down, XK_Down, XK_Return})
        host->tap(k);
    settle();
    EXPECT_FALSE(shown->menu->isOpen());
    ASSERT_EQ(shown->listener.changes.size(), 1u);
    EXPECT_EQ(shown->listener.changes[0].tag, 105);
    EXPECT_EQ(shown->listener.changes[0].value, 2.0f); // "Load Bank..."
    // The name field: the inline editor opens over it with all selected.
    const gui::CRect f = test::TestFrame::kField;
    click(f.left + 5, f.top + 5);
    EXPECT_TRUE(shown->field->isEditing());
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
}

// ---- pop-up menu

class X11MenuTest : public X11WindowTest {
protected:
    // Opens the menu at the frame's point (x, y); answers its window.
    Window open(int x, int y) {
        window->popupMenu(programMenu(), x, y, [this](int index) { chosen.push_back(index); });
        settle();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(host->display(), DefaultRootWindow(host->display()), &root, &parent, &children,
                   &count);
        Window menu = count ? children[count - 1] : 0; // the topmost
        if (children)
            XFree(children);
        return menu;
    }
    std::vector<int> chosen;
};

TEST_F(X11MenuTest, ChoosesTheClickedItemAndMayExtendBeyondTheEditor) {
    Window menu = open(700, 300);
    XWindowAttributes a;
    XGetWindowAttributes(host->display(), menu, &a);
    EXPECT_TRUE(a.override_redirect);
    int editorBottom = 0, editorX = 0;
    host->toRoot(handle, 0, kHeight, editorX, editorBottom);
    EXPECT_GT(a.y + a.height, editorBottom); // four columns of 26 reach below the editor
    screenshot("x11-menu");
    // Item 6 ("Program 2") sits in the first column below the separator.
    int y = 1 + 4 * 18 + 7 + 1 * 18 + 9;
    host->moveTo(menu, 40, y);
    host->button(1, true);
    host->button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<int>{6});
}

TEST_F(X11MenuTest, ClosesWithoutAChoiceOnEscapeOrAClickBeside) {
    open(100, 50);
    host->tap(XK_Escape);
    ASSERT_TRUE(pumpUntil([&] { return chosen.size() == 1; }));
    open(100, 50);
    host->moveTo(handle, 5, 5); // left of the menu
    host->button(1, true);
    host->button(1, false);
    ASSERT_TRUE(pumpUntil([&] { return chosen.size() == 2; }));
    EXPECT_EQ(chosen, (std::vector<int>{-1, -1}));
    // The click that closed the menu is not a click in the frame.
    EXPECT_TRUE(std::none_of(sink.mouse.begin(), sink.mouse.end(),
                             [](const MouseEvent& e) { return e.kind == 'd'; }));
}

TEST_F(X11MenuTest, ChoosesWithTheKeyboardAcrossColumns) {
    Window menu = open(100, 50);
    XWindowAttributes a;
    XGetWindowAttributes(host->display(), menu, &a);
    int x = 0, y = 0;
    host->toRoot(handle, 100, 50, x, y);
    EXPECT_EQ(a.x, x); // its top-left corner where the kit asked
    EXPECT_EQ(a.y, y);
    host->tap(XK_Down);  // Load Preset... (0)
    host->tap(XK_Right); // Program 22 (26)
    host->tap(XK_Down);  // 27
    host->tap(XK_Return);
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, std::vector<int>{27});
}

TEST_F(X11MenuTest, ReleasingTheOpeningClickDoesNotChoose) {
    host->moveTo(handle, 100, 50);
    host->button(3, true); // the press that opened the menu, as the kit would see it
    open(100, 50);
    host->button(3, false);
    settle();
    EXPECT_TRUE(chosen.empty());
    host->tap(XK_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !chosen.empty(); }));
}

TEST_F(X11MenuTest, ClosingTheWindowDropsAnOpenMenuSilently) {
    open(100, 50);
    window.reset();
    EXPECT_TRUE(chosen.empty());
}

// ---- inline editor

class X11EditTest : public X11WindowTest {
protected:
    void begin(const std::string& text, int maxCharacters = 255) {
        gui::PlatformTextEditStyle style;
        style.fontColour = {0, 0, 0, 255};
        style.backColour = {135, 173, 52, 255};
        style.maxCharacters = maxCharacters;
        window->beginTextEdit(field, text, style,
                              [this](const std::string& t) { results.push_back(t); });
        settle();
    }
    void type(const std::string& ascii) {
        for (char c : ascii)
            host->tap(static_cast<KeySym>(c));
        settle();
    }
    gui::PlatformRect field{428, 128, 548, 144};
    std::vector<std::string> results;
};

TEST_F(X11EditTest, ReplacesTheSelectedTextAndCommitsOnEnter) {
    begin("Init Piano");
    screenshot("x11-edit-selected");
    type("mk");
    host->tap(XK_Return);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"mk"});
    // The frame has the keyboard again.
    host->tap(XK_b);
    settle();
    ASSERT_FALSE(sink.keysDown.empty());
    EXPECT_EQ(sink.keysDown.back().character, 'b');
}

TEST_F(X11EditTest, EditsWithCaretKeysAndTypesBeyondAscii) {
    host->mapSpareKey(XK_udiaeresis);
    begin("Rhodes");
    host->tap(XK_End);
    host->tap(XK_BackSpace);
    host->tap(XK_Home);
    host->tap(XK_udiaeresis);
    settle();
    screenshot("x11-edit-typing");
    window->endTextEdit(); // commits at once, like Enter
    EXPECT_EQ(results, std::vector<std::string>{"\xc3\xbcRhode"});
}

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
    ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"x"});
    // Nothing may name the dead window now: each of these would be a fatal X error.
    sink.paint(10, 10, 3, 0xff00ff00u);
    window->setMouseCapture(true);
    window->popupMenu(programMenu(), 0, 0, [&](int index) { EXPECT_EQ(index, -1); });
    window->beginTextEdit(field, "again", {}, [&](const std::string& t) { results.push_back(t); });
    EXPECT_EQ(results.back(), "again");
    window.reset();
}

// Counts the X errors that reach the host's (process-wide) error handler.
int hostErrors = 0;
int countHostError(Display*, XErrorEvent*) {
    ++hostErrors;
    return 0;
}

TEST_F(X11EditTest, SendsNoErrorToTheHostWhenUsedBeforeItNoticesItsWindowIsGone) {
    begin("Soft");
    hostErrors = 0;
    XErrorHandler previous = XSetErrorHandler(countHostError);
    host.reset(); // our window and the edit box go with it; nothing pumped yet
    // Each of these names the dead window before its DestroyNotify is read.
    sink.paint(10, 10, 3, 0xff00ff00u);
    window->currentModifiers();
    window->setMouseCapture(true);
    window.reset();
    XSetErrorHandler(previous);
    EXPECT_EQ(hostErrors, 0);
}

TEST_F(X11EditTest, CopiesToTheClipboardForOthersAndPastesItBack) {
    begin("Suitcase");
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
    XConvertSelection(d, clipboard, utf8, property, requestor, CurrentTime);
    XSync(d, False);
    std::string received;
    test::pumpUntil(
        [&] {
            window->pumpEvents();
            XEvent e;
            while (XCheckTypedWindowEvent(d, requestor, SelectionNotify, &e)) {
                Atom type = None;
                int format = 0;
                unsigned long count = 0, remaining = 0;
                unsigned char* data = nullptr;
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
    host->key(XK_Control_L, true);
    host->tap(XK_v);
    host->key(XK_Control_L, false);
    settle();
    window->endTextEdit();
    EXPECT_EQ(results, std::vector<std::string>{"SuitcaseSuitcase"});
}

TEST_F(X11EditTest, StopsAtTheCharacterLimit) {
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
    auto serve = [&] {
        window->pumpEvents();
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != SelectionRequest)
                continue;
            XSelectionRequestEvent& r = e.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = r.requestor;
            reply.selection = r.selection;
            reply.target = r.target;
            reply.time = r.time;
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
    settle();
    window->endTextEdit();
    begin("Hard");
    std::optional<XSelectionRequestEvent> request;
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            XEvent e;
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
    EXPECT_EQ(results, (std::vector<std::string>{"Soft", "Hard"}));
}

} // namespace
