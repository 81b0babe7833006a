// The Windows back-end tried for real: needs Wine with a display (run by the
// windowing test stage under its own Xvfb). A stand-in host window, SendInput
// input, read-back from the window's DC, the native menu and edit box.
#include <gtest/gtest.h>

#include "gui/PlatformWindow.h"
#include "platform/FrameGestures.h"
#include "platform/PaintingSink.h"
#include "platform/ProgramMenu.h"
#include "platform/TestFrame.h"
#include "platform/Win32Host.h"
#include "vst/VstAbi.h"

#include <functional>
#include <optional>

namespace {

using test::kHeight;
using test::kWidth;
using test::later;
using test::MouseEvent;
using test::PaintingSink;
using test::Win32Host;

// One host window for all tests: Wine takes seconds to take a top-level window down.
Win32Host& sharedHost() {
    // Made on first use and kept until the program ends. The extra 40 and 200 pixels leave room
    // beside and below the editor, so the drag to kWidth + 30 still ends over the host.
    static Win32Host host(kWidth + 40, kHeight + 200);
    return host;
}

// Gives each test a fresh back-end window inside the shared host. Input goes in through Win32Host,
// the back-end reports it to the sink, and the tests compare the sink's records and pixels with
// what they sent and what the window shows.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = &sharedHost();
        SetForegroundWindow(host->window());
        window = gui::createPlatformWindow(host->window(), kWidth, kHeight, sink);
        ASSERT_TRUE(window);
        // The sink is told its window before messages are pumped here, so it is set by the time of
        // the expose that the next step waits for.
        sink.window = window.get();
        handle = static_cast<HWND>(window->nativeHandle());
        ASSERT_TRUE(Win32Host::pumpUntil([&] { return sink.exposes > 0; }));
        Win32Host::pump(50);
    }
    // The pump clears the messages left by closing, so that they do not run into the next test on
    // the same host.
    void TearDown() override {
        window.reset();
        Win32Host::pump(20);
    }
    // For another button both flags must be given, or the press and the release would not match.
    void click(int x, int y, DWORD down = MOUSEEVENTF_LEFTDOWN, DWORD up = MOUSEEVENTF_LEFTUP) {
        Win32Host::moveTo(handle, x, y);
        Win32Host::button(down);
        Win32Host::button(up);
        Win32Host::pump(30);
    }
    // Picks the records of one kind in order of arrival: 'd' for presses, 'u' for releases, 'm'
    // for moves and 'w' for the wheel.
    std::vector<MouseEvent> events(char kind) const {
        std::vector<MouseEvent> out;
        for (const MouseEvent& e : sink.mouse)
            if (e.kind == kind)
                out.push_back(e);
        return out;
    }

    Win32Host* host = nullptr;
    // Declared before the window and therefore destroyed after it, so the window's reference to
    // the sink holds even if TearDown did not run.
    PaintingSink sink;
    std::unique_ptr<gui::PlatformWindow> window;
    HWND handle = nullptr;
};

TEST_F(Win32WindowTest, OpensAsAChildOfTheHostWindowShowingWhatWasPresented) {
    EXPECT_EQ(GetParent(handle), host->window());
    EXPECT_TRUE(GetWindowLongPtrW(handle, GWL_STYLE) & WS_CHILD);
    wchar_t name[64] = {};
    GetClassNameW(handle, name, 64);
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and leaves the rest of the class name open.
    EXPECT_EQ(std::wstring(name).rfind(L"QuilloraFrame", 0), 0u);
    EXPECT_EQ(Win32Host::readBack(handle, kWidth, kHeight), sink.pixels);
}

// Tries both a null parent and a non-null value that is no window handle; each must give a null
// pointer instead of a window.
TEST_F(Win32WindowTest, RefusesAParentThatIsNotAWindow) {
    PaintingSink other;
    EXPECT_EQ(gui::createPlatformWindow(nullptr, 10, 10, other), nullptr);
    EXPECT_EQ(
        gui::createPlatformWindow(reinterpret_cast<void*>(std::uintptr_t{0x7ff0}), 10, 10, other),
        nullptr);
}

TEST_F(Win32WindowTest, RegistersItsClassWhileAnyWindowIsOpen) {
    wchar_t name[64] = {};
    GetClassNameW(handle, name, 64);
    // Class name and module are read while the handle is valid, since both are needed after this
    // window has closed.
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle, GWLP_HINSTANCE));
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    PaintingSink second;
    auto another = gui::createPlatformWindow(host->window(), 100, 100, second);
    ASSERT_TRUE(another);
    // The class has to survive the first window because another still uses it, and has to go with
    // the last one. A window of this class left open elsewhere in the process would make the final
    // check fail.
    window.reset();
    EXPECT_TRUE(GetClassInfoExW(module, name, &info));
    another.reset();
    EXPECT_FALSE(GetClassInfoExW(module, name, &info));
}

// With the native window gone, the object must still take every call made here. Calls with a
// callback must answer at once, the menu with -1 and the edit with its original text, so that no
// caller waits for a reply.
TEST_F(Win32WindowTest, OutlivesItsWindowWhenTheHostDestroysItFirst) {
    DestroyWindow(handle); // as the host's window takes its children with it
    Win32Host::pump(20);
    EXPECT_EQ(window->nativeHandle(), nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xff0000ffu);
    window->present({pixels.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
    window->setMouseCapture(true);
    EXPECT_EQ(GetCapture(), nullptr);
    // 7 is neither an index into the two entries nor the -1 expected, so the check also shows that
    // the callback ran.
    int chosen = 7;
    window->popupMenu({{"One"}, {"Two"}}, 0, 0, [&](int index) { chosen = index; });
    EXPECT_EQ(chosen, -1);
    // The optional tells a callback that never ran from one that handed back an empty text.
    std::optional<std::string> edited;
    window->beginTextEdit({10, 10, 90, 24}, "Name", {}, [&](const std::string& t) { edited = t; });
    EXPECT_EQ(edited, "Name");
    window.reset();
}

TEST_F(Win32WindowTest, DeliversAClickAndADragInWindowCoordinatesAndShowsTheResult) {
    Win32Host::moveTo(handle, 100, 100);
    Win32Host::button(MOUSEEVENTF_LEFTDOWN);
    // Step 10 ends at (200, 150), the last point inside the window before the pointer leaves it.
    for (int step = 1; step <= 10; ++step)
        Win32Host::moveTo(handle, 100 + step * 10, 100 + step * 5);
    Win32Host::moveTo(handle, kWidth + 30, 150); // outside: the capture keeps the drag
    Win32Host::button(MOUSEEVENTF_LEFTUP);
    Win32Host::pump(50);
    std::vector<MouseEvent> downs = events('d'), ups = events('u');
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(downs[0].x, 100);
    EXPECT_EQ(downs[0].y, 100);
    EXPECT_EQ(downs[0].buttons, gui::kLButton);
    EXPECT_EQ(ups[0].x, kWidth + 30);
    // A release names the button that was let go, although it is no longer down.
    EXPECT_EQ(ups[0].buttons, gui::kLButton);
    // Moves without the button, such as the one that brought the pointer to the start, are left
    // out.
    std::vector<MouseEvent> drag;
    for (const MouseEvent& e : events('m'))
        if (e.buttons == gui::kLButton)
            drag.push_back(e);
    ASSERT_GE(drag.size(), 10u);
    // The last record is the move outside the window, so the one before it belongs to step 10. The
    // size check above keeps the index in range.
    EXPECT_EQ(drag[drag.size() - 2].x, 200);
    EXPECT_EQ(drag[drag.size() - 2].y, 150);
    Win32Host::pump(50);
    EXPECT_EQ(Win32Host::readBack(handle, kWidth, kHeight), sink.pixels);
    Win32Host::screenshot("win32-drag");
}

TEST_F(Win32WindowTest, ReportsButtonsModifiersAndDoubleClicks) {
    click(50, 60, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    Win32Host::key(VK_SHIFT, true);
    click(50, 60);
    Win32Host::key(VK_SHIFT, false);
    // The wait is longer than Windows' usual double-click time of 500 ms.
    Win32Host::pump(600); // not a double click with the previous one
    click(300, 60);
    click(300, 60);
    std::vector<MouseEvent> downs = events('d');
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].buttons, gui::kRButton);
    EXPECT_EQ(downs[1].buttons, gui::kLButton | gui::kShift);
    EXPECT_EQ(downs[2].buttons, gui::kLButton);
    // The second press of a double click is still an ordinary press record, with a flag added to
    // its buttons.
    EXPECT_EQ(downs[3].buttons, gui::kLButton | gui::kDoubleClick);
}

TEST_F(Win32WindowTest, TurnsWheelNotchesIntoDistancesAtThePointer) {
    click(400, 200); // the wheel goes to the window with the focus
    Win32Host::wheel(1);
    Win32Host::wheel(-2);
    std::vector<MouseEvent> wheel = events('w');
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].distance, 1.0f);
    EXPECT_EQ(wheel[1].distance, -2.0f);
    // Windows sends wheel positions in screen coordinates. As the host stands at (40, 30) on the
    // screen, getting 400 and 200 back shows that they were converted to the window's own.
    EXPECT_EQ(wheel[0].x, 400);
    EXPECT_EQ(wheel[0].y, 200);
}

TEST_F(Win32WindowTest, TakesTheKeyboardFocusOnClickAndTranslatesKeys) {
    click(10, 10);
    EXPECT_EQ(GetFocus(), handle);
    Win32Host::tap('A');
    Win32Host::tap(VK_LEFT);
    Win32Host::tap(VK_SPACE);
    // Held with key() rather than tap(), so that Control is still down when the arrow arrives.
    Win32Host::key(VK_CONTROL, true);
    Win32Host::tap(VK_UP);
    Win32Host::key(VK_CONTROL, false);
    Win32Host::pump(30);
    std::vector<gui::PlatformKey> keys;
    // Control's own press is recorded too and is skipped here, which leaves the four tapped keys.
    for (const gui::PlatformKey& k : sink.keysDown)
        if (k.virtualKey != vst::VKEY_CONTROL)
            keys.push_back(k);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].character, 'a');
    // A printable key comes as a character with no virtual key, while Space below has both.
    EXPECT_EQ(keys[0].virtualKey, 0);
    EXPECT_EQ(keys[1].virtualKey, vst::VKEY_LEFT);
    EXPECT_EQ(keys[2].virtualKey, vst::VKEY_SPACE); // once, with its character
    EXPECT_EQ(keys[2].character, ' ');
    EXPECT_EQ(keys[3].virtualKey, vst::VKEY_UP);
    EXPECT_EQ(keys[3].modifiers, vst::MODIFIER_COMMAND);
    EXPECT_TRUE(Win32Host::keysReceived().empty()); // all of them used
}

TEST_F(Win32WindowTest, PassesTheKeysTheKitDoesNotUseToTheHostWindow) {
    using test::KeyMessage;
    // Makes the sink decline each key, which is the condition for handing it on to the host.
    sink.usesKeys = false;
    click(10, 10);
    // Throws away what earlier tests or the click may have left, so that the list below starts
    // with Space.
    Win32Host::keysReceived();
    Win32Host::tap(VK_SPACE);
    Win32Host::tap('A');
    Win32Host::tap(VK_F5);
    Win32Host::pump(30);
    Win32Host::key(VK_MENU, true);
    Win32Host::tap('X');
    Win32Host::key(VK_MENU, false);
    Win32Host::pump(30);
    // The host's own loop makes the characters of the keys it was given.
    std::vector<KeyMessage> seen = Win32Host::keysReceived();
    // F5 has no WM_CHAR because it makes no character. Keys pressed with Alt arrive as the WM_SYS
    // variants, and X is let go while Alt is still down.
    const std::vector<KeyMessage> expected = {
        {WM_KEYDOWN, VK_SPACE},   {WM_CHAR, ' '},       {WM_KEYUP, VK_SPACE}, {WM_KEYDOWN, 'A'},
        {WM_CHAR, 'a'},           {WM_KEYUP, 'A'},      {WM_KEYDOWN, VK_F5},  {WM_KEYUP, VK_F5},
        {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'},    {WM_SYSKEYUP, 'X'}};
    // The extra message is Alt's release. It is left out of the exact comparison and checked by
    // its key alone, so its message number may be either kind of release.
    ASSERT_EQ(seen.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<KeyMessage>(seen.begin(), seen.end() - 1), expected);
    // Alt's release, as the system reports it after another key.
    EXPECT_EQ(seen.back().wParam, WPARAM{VK_MENU});
    // The kit was asked first, once per key.
    ASSERT_EQ(sink.keysDown.size(), 5u); // Space, a, F5, Alt, Alt+x
    EXPECT_EQ(sink.keysDown[0].virtualKey, vst::VKEY_SPACE);
    EXPECT_EQ(sink.keysDown[1].character, 'a');
    EXPECT_EQ(sink.keysDown[4].character, 'x');
    EXPECT_EQ(sink.keysDown[4].modifiers, vst::MODIFIER_ALTERNATE);
}

// Two windows take the focus in turn, then many short-lived ones open and close; the first must
// still take input and show its picture at the end.
TEST_F(Win32WindowTest, SeveralWindowsOpenAtOnceAndOpenedAndClosedManyTimes) {
    sink.usesKeys = false;
    PaintingSink secondSink;
    secondSink.usesKeys = false;
    auto second = gui::createPlatformWindow(host->window(), 300, 100, secondSink);
    ASSERT_TRUE(second);
    secondSink.window = second.get();
    // Each passes the space bar on to the host.
    for (HWND h : {handle, static_cast<HWND>(second->nativeHandle())}) {
        // Keys go to the window with the focus, so it is set directly and the host's record is
        // emptied before Space is sent.
        SetFocus(h);
        Win32Host::pump(20);
        Win32Host::keysReceived();
        Win32Host::tap(VK_SPACE);
        Win32Host::pump(20);
        std::vector<test::KeyMessage> seen = Win32Host::keysReceived();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), (test::KeyMessage{WM_KEYDOWN, VK_SPACE}));
    }
    second.reset();
    // Windows come and go, each with an edit left open, while the first stays.
    int cycles = 0;
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
         std::chrono::steady_clock::now() < end; ++cycles) {
        PaintingSink s;
        // Declared after its sink, so at the end of each round the window closes first, with the
        // edit still open and the sink still there.
        auto w = gui::createPlatformWindow(host->window(), 200, 80, s);
        ASSERT_TRUE(w);
        s.window = w.get();
        s.paint(20, 20, 5, 0xff0000ffu);
        w->beginTextEdit({5, 5, 100, 21}, "x", {}, [](const std::string&) {});
        Win32Host::pump(5);
    }
    EXPECT_GT(cycles, 3);
    click(100, 100);
    // Exactly one press shows that the windows opened in between neither swallowed the click nor
    // repeated it.
    EXPECT_EQ(events('d').size(), 1u);
    EXPECT_EQ(Win32Host::readBack(handle, kWidth, kHeight), sink.pixels);
}

TEST_F(Win32WindowTest, AnswersPrintWindowWithWhatItShows) {
    sink.paint(20, 20, 5, 0xff123456u);
    HDC screen = GetDC(handle);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Asks the window to draw itself into the memory DC, a different path from reading the screen
    // as readBack() does.
    EXPECT_TRUE(PrintWindow(handle, memory, PW_CLIENTONLY));
    COLORREF p = GetPixel(memory, 20, 20);
    // The sink's colours are 0xAABBGGRR, so 0xff123456 has red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(p, RGB(0x56, 0x34, 0x12));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(handle, screen);
}

// ---- the kit's frame in a Windows window against its offscreen render

class Win32FrameTest : public ::testing::Test {
public: // the shared gesture script drives it
    // The shown frame is made here because it needs the host's window as its parent; the offscreen
    // one needs none and is built with the fixture.
    void SetUp() override {
        host = &sharedHost();
        SetForegroundWindow(host->window());
        shown.emplace(host->window());
        ASSERT_TRUE(shown->frame->getPlatformWindow());
        handle = static_cast<HWND>(shown->frame->getPlatformWindow()->nativeHandle());
        settle();
    }
    void TearDown() override {
        shown.reset();
        Win32Host::pump(20);
    }
    // Input has to reach the frame before idle() gives it a turn to act on it, so the order
    // matters. Each gesture settles before the offscreen frame gets the same step.
    void settle() {
        Win32Host::pump(30);
        shown->frame->idle();
    }
    // The same gesture through SendInput into the window and straight into the offscreen frame.
    void press(int x, int y) {
        Win32Host::moveTo(handle, x, y);
        Win32Host::button(MOUSEEVENTF_LEFTDOWN);
        settle();
        offscreen.frame->onMouseDown(x, y, gui::kLButton);
    }
    // Reports the left button as held to the offscreen frame, so it fits only between press() and
    // release().
    void moveTo(int x, int y) {
        Win32Host::moveTo(handle, x, y);
        settle();
        offscreen.frame->onMouseMoved(x, y, gui::kLButton);
    }
    // The real release happens where the pointer already is; x and y go only to the offscreen
    // frame. Call moveTo() or press() with the same point first, or the two frames see different
    // gestures.
    void release(int x, int y) {
        Win32Host::button(MOUSEEVENTF_LEFTUP);
        settle();
        offscreen.frame->onMouseUp(x, y, gui::kLButton);
    }
    // Counts the pixels that differ between window and offscreen render. readBack() sets alpha to
    // 255, so the expected pixels get the same alpha before they are compared.
    int differingPixels() {
        offscreen.frame->idle();
        std::vector<std::uint32_t> seen = Win32Host::readBack(handle, kWidth, kHeight);
        const std::vector<std::uint32_t>& expected = offscreen.pixels();
        int differing = 0;
        for (std::size_t i = 0; i < seen.size() && i < expected.size(); ++i)
            differing += seen[i] != (expected[i] | 0xff000000u);
        return differing;
    }

    Win32Host* host = nullptr;
    // Optional so that TearDown can close this window while the host and its message loop are
    // still in use.
    std::optional<test::TestFrame> shown;
    test::TestFrame offscreen{nullptr};
    HWND handle = nullptr;
};

TEST_F(Win32FrameTest, ShowsExactlyTheOffscreenRenderAfterAClickAndADrag) {
    test::dragKnobAndPressButton(*this);
    Win32Host::screenshot("win32-frame");
}

TEST_F(Win32FrameTest, TheSpaceBarReachesTheHostWhileTheFrameIsOpen) {
    // The frame must use only the keys its focused control wants. Space has to come through to the
    // host complete, while the arrow must not appear there at all, neither its press nor its
    // release.
    const gui::CRect k = test::TestFrame::kKnob;
    Win32Host::moveTo(handle, k.left + 30, k.top + 30);
    Win32Host::button(MOUSEEVENTF_LEFTDOWN); // the knob takes the keys it uses
    Win32Host::button(MOUSEEVENTF_LEFTUP);
    settle();
    // Empties the record after the click, so that only the two taps below count.
    Win32Host::keysReceived();
    const float before = shown->knob->getValue();
    Win32Host::tap(VK_SPACE);
    Win32Host::tap(VK_UP);
    settle();
    std::vector<test::KeyMessage> seen = Win32Host::keysReceived();
    EXPECT_EQ(seen, (std::vector<test::KeyMessage>{
                        {WM_KEYDOWN, VK_SPACE}, {WM_CHAR, ' '}, {WM_KEYUP, VK_SPACE}}));
    EXPECT_GT(shown->knob->getValue(), before); // the arrow turned the knob instead
}

TEST_F(Win32FrameTest, OpensTheKitsMenuAndTextFieldNatively) {
    const gui::CRect m = shown->menu->getViewSize();
    // Set up before the click, because the menu keeps control until it closes. Nothing is
    // highlighted at first, so three Downs reach index 2 and Enter takes it.
    later(300, [] {
        Win32Host::screenshot("win32-frame-menu");
        for (WORD k : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}) {
            // key() is used because tap() would pump and take the input away from the menu's loop.
            Win32Host::key(k, true);
            Win32Host::key(k, false);
        }
    });
    Win32Host::moveTo(handle, m.left + 3, m.top + 3);
    Win32Host::button(MOUSEEVENTF_LEFTDOWN); // the menu runs inside this
    Win32Host::button(MOUSEEVENTF_LEFTUP);
    settle();
    EXPECT_FALSE(shown->menu->isOpen());
    ASSERT_EQ(shown->listener.changes.size(), 1u);
    EXPECT_EQ(shown->listener.changes[0].tag, 105);
    // The menu reports the chosen index as its value.
    EXPECT_EQ(shown->listener.changes[0].value, 2.0f); // "Load Bank..."

    const gui::CRect f = test::TestFrame::kField;
    Win32Host::moveTo(handle, f.left + 5, f.top + 5);
    Win32Host::button(MOUSEEVENTF_LEFTDOWN);
    Win32Host::button(MOUSEEVENTF_LEFTUP);
    settle();
    // The edit stays open after the click returns, unlike the menu, so typing can follow in the
    // ordinary way.
    EXPECT_TRUE(shown->field->isEditing());
    Win32Host::type(L"Mk \u00fc");
    Win32Host::screenshot("win32-frame-edit");
    Win32Host::tap(VK_RETURN);
    settle();
    EXPECT_FALSE(shown->field->isEditing());
    EXPECT_EQ(shown->field->getText(), "Mk \xc3\xbc");
    // One change more than after the menu: the whole edit reports once, not once per character.
    ASSERT_EQ(shown->listener.changes.size(), 2u);
    EXPECT_EQ(shown->listener.changes[1].tag, 102);
}

// ---- native pop-up menu

class Win32MenuTest : public Win32WindowTest {
protected:
    // Opens the menu and runs `whileOpen` from inside its loop after 300 ms. The timer has to be
    // set first, since popupMenu() returns only when the menu has closed. An empty result means
    // that the callback had not run by then.
    std::optional<int> open(std::function<void()> whileOpen) {
        std::optional<int> chosen;
        later(300, std::move(whileOpen));
        std::vector<gui::PlatformMenuItem> items = test::programMenu();
        // Native menus take a single '&' as the mark of a shortcut letter and do not draw it, so
        // this title tries that case in the screen shot.
        items[15].title = "Keys & Tines";
        window->popupMenu(items, 700, 300, [&](int index) { chosen = index; });
        return chosen;
    }
};

TEST_F(Win32MenuTest, ChoosesWithTheKeyboardAcrossColumns) {
    // popupMenu() is given window coordinates, but GetWindowRect answers in screen coordinates, so
    // the requested corner is converted for the comparison.
    POINT corner{700, 300};
    ClientToScreen(handle, &corner);
    RECT placed{};
    std::optional<int> chosen = open([&] {
        Win32Host::screenshot("win32-menu");
        // #32768 is the system's own window class for pop-up menus.
        if (HWND menu = FindWindowW(L"#32768", nullptr))
            GetWindowRect(menu, &placed);
        // No pumping here: the menu's own loop must read these keys.
        for (WORD k : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}) {
            Win32Host::key(k, true);
            Win32Host::key(k, false);
        }
    });
    ASSERT_TRUE(chosen.has_value()); // modal: answered before popupMenu returned
    EXPECT_EQ(*chosen, 27);
    EXPECT_EQ(placed.left, corner.x); // its top-left corner where the kit asked
    EXPECT_EQ(placed.top, corner.y);
}

TEST_F(Win32MenuTest, ClosesWithoutAChoiceOnEscape) {
    std::optional<int> chosen = open([] {
        Win32Host::key(VK_ESCAPE, true);
        Win32Host::key(VK_ESCAPE, false);
    });
    ASSERT_TRUE(chosen.has_value());
    // -1 stands for no choice; the callback still has to run.
    EXPECT_EQ(*chosen, -1);
}

TEST_F(Win32MenuTest, ChoosesTheClickedItem) {
    std::optional<int> chosen = open([] {
        // If no menu is found, the rectangle stays zero and the click lands near the screen's
        // corner. SetCursorPos places the pointer without the pumping that moveTo() does.
        RECT r{};
        if (HWND menu = FindWindowW(L"#32768", nullptr))
            GetWindowRect(menu, &r);
        // The first item: a few pixels below the menu's top edge.
        SetCursorPos(r.left + 30, r.top + 8);
        Win32Host::button(MOUSEEVENTF_LEFTDOWN, false);
        Win32Host::button(MOUSEEVENTF_LEFTUP, false);
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, 0);
}

// ---- native edit box

class Win32EditTest : public Win32WindowTest {
protected:
    // Each answer is appended, so a callback that ran twice would show as a second entry instead
    // of overwriting the first.
    void begin(const std::string& text, int maxCharacters = 255) {
        gui::PlatformTextEditStyle style;
        style.backColour = {135, 173, 52, 255};
        style.maxCharacters = maxCharacters;
        window->beginTextEdit(field, text, style,
                              [this](const std::string& t) { results.push_back(t); });
        Win32Host::pump(50);
    }
    gui::PlatformRect field{428, 128, 548, 144};
    std::vector<std::string> results;
};

TEST_F(Win32EditTest, ReplacesTheSelectedTextAndCommitsOnEnter) {
    // The old text starts out selected, so the first character typed replaces all of "Init Piano".
    begin("Init Piano");
    Win32Host::screenshot("win32-edit-selected");
    Win32Host::type(L"Mk \u00fc");
    Win32Host::screenshot("win32-edit-typing");
    Win32Host::tap(VK_RETURN);
    ASSERT_TRUE(Win32Host::pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"Mk \xc3\xbc"});
    // Without the focus going back, later keys would no longer reach the frame or, through it, the
    // host.
    EXPECT_EQ(GetFocus(), handle); // keys go to the frame again
}

TEST_F(Win32EditTest, EscapeEndsWithTheOriginalText) {
    begin("Soft");
    Win32Host::type(L"xyz");
    Win32Host::tap(VK_ESCAPE);
    ASSERT_TRUE(Win32Host::pumpUntil([&] { return !results.empty(); }));
    // Escape also answers, with the text given at the start; "xyz" is dropped.
    EXPECT_EQ(results, std::vector<std::string>{"Soft"});
}

TEST_F(Win32EditTest, AClickBesideTheFieldCommitsAndReachesTheFrame) {
    begin("Soft");
    Win32Host::type(L"Hard");
    // One click has two effects: it ends the edit with the typed text and still arrives at the
    // sink as a single press.
    click(20, 20);
    ASSERT_TRUE(Win32Host::pumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"Hard"});
    EXPECT_EQ(events('d').size(), 1u);
}

TEST_F(Win32EditTest, StopsAtTheCharacterLimitAndEndsOnRequest) {
    begin("", 4);
    // With a limit of 4, "e" and "f" are refused and "abcd" stays.
    Win32Host::type(L"abcdef");
    // The result is checked with no pumping in between, so the callback has to run inside this
    // call.
    window->endTextEdit(); // commits at once
    EXPECT_EQ(results, std::vector<std::string>{"abcd"});
    window->endTextEdit(); // nothing open: nothing happens
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Win32EditTest, ClosingTheWindowDropsAnOpenEditSilently) {
    begin("Soft");
    // Closing differs from Escape: the callback must not run at all, as its owner may be closing
    // too. The pump gives a late answer the chance to show up before the check.
    window.reset();
    Win32Host::pump(30);
    EXPECT_TRUE(results.empty());
}

} // namespace
