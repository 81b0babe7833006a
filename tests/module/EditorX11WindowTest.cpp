// The module's editor tried for real on X11: needs a display (run by the
// windowing test stage under its own Xvfb). A stand-in host opens it through
// effEditOpen in its own window and drives it with XTest; the file commands
// run against a stand-in zenity found first on PATH.
// GoogleTest and our headers before Xlib: its macros (None, Bool) break them.
#include "EditorWindowScript.h"
#include "presets/FakeDialogTool.h"
#include "presets/ProgramFixtures.h"

#include "platform/X11Host.h"

#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;
using layout::kHeight;
using layout::kWidth;

constexpr int kHostX = 40, kHostY = 30; // where X11Host puts its window

class X11Driver {
public:
    X11Driver() { newHostWindow(); }

    void open(PluginInstance& plugin) {
        shown = &plugin;
        ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, host->parent()), 1);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        const Window top = static_cast<Window>(reinterpret_cast<std::uintptr_t>(host->parent()));
        XQueryTree(host->display(), top, &root, &parent, &children, &count);
        ASSERT_EQ(count, 1u) << "the editor is the host window's only child";
        editor = children[0];
        XFree(children);
        settle();
    }
    void settle(int milliseconds = 60) {
        ::test::pumpUntil([&] { shown->dispatch(vst::effEditIdle); }, [] { return false; },
                          milliseconds);
    }
    void moveTo(int x, int y) {
        host->moveTo(editor, x, y);
        settle();
    }
    void press(int x, int y, int button) {
        moveTo(x, y);
        host->button(static_cast<unsigned>(button), true);
        settle();
    }
    void release(int, int, int button) {
        host->button(static_cast<unsigned>(button), false);
        settle();
    }
    void wheel(int x, int y, int notches) {
        moveTo(x, y);
        for (int i = 0; i < std::abs(notches); ++i) {
            host->button(notches > 0 ? 4 : 5, true);
            host->button(notches > 0 ? 4 : 5, false);
        }
        settle();
    }
    // The menu is modal: it runs inside the idle call that reads the press, so
    // the rest of the gesture comes from another thread.
    void pickFromMenu(int x, int y, int downs, const char* shot) {
        moveTo(x, y);
        ::test::whilePlaying(
            [&](::test::X11Input& input) {
                input.button(1, false);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                if (shot)
                    screenshot(shot);
                for (int i = 0; i < downs; ++i)
                    input.tap(XK_Down);
                input.tap(XK_Return);
            },
            [&] {
                host->button(1, true);
                settle();
            });
        settle();
    }
    void type(const std::string& text) {
        for (char c : text) {
            const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
            const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const KeySym key = c == ' ' ? XK_space : XStringToKeysym(std::string(1, lower).c_str());
            if (upper)
                host->key(XK_Shift_L, true);
            host->tap(key);
            if (upper)
                host->key(XK_Shift_L, false);
        }
        settle();
    }
    void clickAndType(int x, int y, const std::string& text, const char* shot) {
        press(x, y, 1);
        release(x, y, 1);
        type(text);
        if (shot)
            screenshot(shot);
        host->tap(XK_Return);
        settle();
    }
    std::vector<std::uint32_t> readBack() { return host->readBack(editor, kWidth, kHeight); }
    // The host window and what hangs below it (the menu), from the screen.
    void screenshot(const char* name) {
        if (const char* dir = std::getenv("QUILLORA_SHOT_DIR")) {
            XSync(host->display(), False);
            const std::string command = "import -window root -crop " + std::to_string(kWidth + 40) +
                                        "x" + std::to_string(kHeight + 200) + "+" +
                                        std::to_string(kHostX) + "+" + std::to_string(kHostY) +
                                        " +repage " + dir + "/x11-" + name + ".png";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }

    // Takes the editor's window down with it, as hosts do.
    void destroyHostWindow() { host.reset(); }
    void newHostWindow() { host.emplace(kWidth + 40, kHeight + 200); }

    std::optional<::test::X11Host> host;
    PluginInstance* shown = nullptr;
    Window editor = 0;
};

class X11EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        script.emplace();
    }
    void TearDown() override {
        script.reset();
        // Xvfb refuses some connections made right after others closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::optional<EditorWindowScript<X11Driver>> script;
};

TEST_F(X11EditorTest, OpensInTheHostsWindowShowingTheHeadlessRender) {
    script->opensShowingTheHeadlessRender();
}
TEST_F(X11EditorTest, DragsAKnobWithItsValueBoxAndTellsTheHostTheGesture) {
    script->dragsAKnobWithItsValueBox();
}
TEST_F(X11EditorTest, WheelTurnsKnobsAndTheirBoxesStay) {
    script->wheelTurnsKnobsAndTheirBoxesStay();
}
TEST_F(X11EditorTest, StepsProgramsWithTheArrowButtons) {
    script->stepsProgramsWithTheArrowButtons();
}
TEST_F(X11EditorTest, ChoosesAProgramFromTheMenu) {
    script->choosesAProgramFromTheMenu();
}
TEST_F(X11EditorTest, RenamesTheProgramInTheNameField) {
    script->renamesTheProgramInTheNameField();
}
TEST_F(X11EditorTest, OpensAndClosesTheAboutPicture) {
    script->opensAndClosesTheAboutPicture();
}
TEST_F(X11EditorTest, ReopensWithTheValuesOfTheSecondOpen) {
    script->reopensWithTheValuesOfTheSecondOpen();
}
TEST_F(X11EditorTest, SurvivesManyOpensAndCloses) {
    script->survivesManyOpensAndCloses();
}
TEST_F(X11EditorTest, WorksBesideAnotherInstance) {
    script->worksBesideAnotherInstance();
}
TEST_F(X11EditorTest, SurvivesTheHostDestroyingItsWindowFirst) {
    script->survivesTheHostDestroyingItsWindowFirst();
}

// ---- the file commands from the menu, with a stand-in zenity on PATH

class X11FileCommandsTest : public X11EditorTest {
protected:
    void SetUp() override {
        X11EditorTest::SetUp();
        if (IsSkipped())
            return;
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (zenity.folder.path().string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        X11EditorTest::TearDown();
    }
    // Only the module's editor: the reference would ask the same zenity.
    void choose(int entry) {
        script->driver.pickFromMenu(layout::kMenuButton.x, layout::kMenuButton.y, menuSteps(entry),
                                    nullptr);
    }
    std::vector<float> shownValues() {
        std::vector<float> v;
        for (int i = 0; i < kNumParameters; ++i)
            v.push_back(script->shown.getParameter(i));
        return v;
    }
    // The reference given the same program by hand: the knobs must agree.
    int differingFromProgram(int program) {
        PluginInstance& r = script->reference.plugin();
        r.dispatch(vst::effSetProgram, 0, program);
        for (int i = 0; i < kNumParameters; ++i)
            r.setParameter(i, script->shown.getParameter(i));
        return script->differingPixels();
    }
    std::string errorShown(int call) {
        const std::vector<std::string> args = zenity.call(call);
        for (const std::string& a : args)
            if (a.rfind("--text=", 0) == 0)
                return a.substr(7);
        return args.empty() ? "<no call>" : "<no text>";
    }

    FakeTool zenity{"zenity"};
    std::string oldPath;
};

TEST_F(X11FileCommandsTest, SavesAndLoadsAPresetThroughTheDialog) {
    const fs::path file = zenity.folder / "warm.vkp";
    script->shown.setParameter(1, 0.25f);
    zenity.script(1, file.string() + "\n");
    choose(0); // Save Preset...
    ASSERT_EQ(zenity.calls(), 1);
    const std::vector<std::string> asked = zenity.call(1);
    EXPECT_NE(std::find(asked.begin(), asked.end(), "--title=Save Preset"), asked.end());
    // The dialog belongs to the editor's window or the host's window around it.
    const std::string hostWindow =
        std::to_string(reinterpret_cast<std::uintptr_t>(script->driver.host->parent()));
    const std::string editorWindow = std::to_string(script->driver.editor);
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const std::string& a) {
        return a == "--attach=" + hostWindow || a == "--attach=" + editorWindow;
    }));
    const std::string saved = readBytes(file);
    EXPECT_EQ(saved.rfind("Quillora Preset\r\n", 0), 0u) << saved;

    const std::vector<float> before = shownValues();
    script->shown.setParameter(1, 0.75f);
    script->shown.setParameter(12, 0.1f);
    zenity.script(2, file.string() + "\n");
    choose(1); // Load Preset...
    EXPECT_EQ(shownValues(), before);
    EXPECT_EQ(differingFromProgram(0), 0);
}

TEST_F(X11FileCommandsTest, SavesAndLoadsTheBankSelectingTheFirstProgram) {
    const fs::path file = zenity.folder / "all.vkb";
    script->shown.dispatch(vst::effSetProgram, 0, 4);
    script->shown.setParameter(3, 0.125f);
    zenity.script(1, file.string() + "\n");
    choose(2); // Save Bank...
    EXPECT_EQ(readBytes(file).rfind("Quillora Preset Bank\r\n", 0), 0u);
    script->shown.setParameter(3, 0.875f);
    zenity.script(2, file.string() + "\n");
    choose(3); // Load Bank...
    EXPECT_EQ(script->program(), 0);
    script->shown.dispatch(vst::effSetProgram, 0, 4);
    EXPECT_EQ(script->shown.getParameter(3), 0.125f);
    EXPECT_EQ(differingFromProgram(4), 0);
}

TEST_F(X11FileCommandsTest, RefusesAFileWithTheWrongHeaderAndChangesNothing) {
    const fs::path bank = zenity.folder / "not-a-preset.vkp";
    writeBytes(bank, "Quillora Preset Bank\r\n" + lineOf(numberedProgram(1)));
    const std::vector<float> before = shownValues();
    zenity.script(1, bank.string() + "\n");
    choose(1); // Load Preset...
    ASSERT_EQ(zenity.calls(), 2);
    EXPECT_EQ(errorShown(2), "The selected file is not a Quillora preset.");
    EXPECT_EQ(shownValues(), before);
    EXPECT_EQ(differingFromProgram(0), 0);
}

TEST_F(X11FileCommandsTest, CancellingTheDialogDoesNothing) {
    const std::vector<float> before = shownValues();
    zenity.script(1, "", 1);
    choose(1);
    zenity.script(2, "", 1);
    choose(0);
    EXPECT_EQ(zenity.calls(), 2); // no message after either
    EXPECT_EQ(shownValues(), before);
    for (const fs::directory_entry& e : fs::directory_iterator(zenity.folder.path()))
        EXPECT_NE(e.path().extension(), ".vkp") << "nothing saved";
    EXPECT_EQ(differingFromProgram(0), 0);
}

TEST_F(X11FileCommandsTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    const fs::path file = zenity.folder / "keep.vkp";
    writeBytes(file, "old contents\r\n");
    chmod(file.c_str(), 0444); // refused even for root
    zenity.script(1, file.string() + "\n");
    zenity.script(2, "", 0); // "Yes, replace it"
    choose(0);
    std::string error;
    for (int call = 2; call <= zenity.calls(); ++call)
        if (errorShown(call) != "<no text>" && errorShown(call).find("exists") == std::string::npos)
            error = errorShown(call);
    EXPECT_EQ(error, "The file could not be saved.");
    EXPECT_EQ(readBytes(file), "old contents\r\n");
}

// What the editor draws into its window, as the server's DAMAGE extension
// reports it: the rectangles that each idle blits.
class DrawnAreas {
public:
    explicit DrawnAreas(X11Driver& driver) : display_(driver.host->display()) {
        int error = 0;
        int major = 1, minor = 1;
        if (!XDamageQueryExtension(display_, &event_, &error) ||
            !XDamageQueryVersion(display_, &major, &minor))
            return;
        damage_ = XDamageCreate(display_, driver.editor, XDamageReportRawRectangles);
        XSync(display_, False);
    }
    // The damage object goes with the host's connection, or with the editor's
    // window if that goes first.
    bool available() const { return damage_ != 0; }
    std::vector<XRectangle> take() {
        XSync(display_, False);
        std::vector<XRectangle> areas;
        XEvent e;
        while (XCheckTypedEvent(display_, event_ + XDamageNotify, &e))
            areas.push_back(reinterpret_cast<XDamageNotifyEvent&>(e).area);
        return areas;
    }

private:
    Display* display_;
    int event_ = 0;
    Damage damage_ = 0;
};

bool inside(const XRectangle& r, int left, int top, int right, int bottom) {
    return r.x >= left && r.y >= top && r.x + r.width <= right && r.y + r.height <= bottom;
}

TEST_F(X11EditorTest, BlitsOnlyWhatChanged) {
    DrawnAreas drawn(script->driver);
    if (!drawn.available())
        GTEST_SKIP() << "the X server has no DAMAGE extension";
    script->driver.settle();
    drawn.take();
    script->driver.settle(); // idles with nothing changed
    EXPECT_TRUE(drawn.take().empty());
    script->wheel(layout::kVolumeKnob, -1);
    const std::vector<XRectangle> areas = drawn.take();
    ASSERT_FALSE(areas.empty());
    int pixels = 0;
    for (const XRectangle& r : areas) {
        // The Volume knob (728, 200)-(792, 264) and its box (720, 276)-(800, 300).
        EXPECT_TRUE(inside(r, 728, 200, 792, 264) || inside(r, 720, 276, 800, 300))
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
        pixels += r.width * r.height;
    }
    // Each drawn once: the idle that reads the wheel also applies the value that
    // the turn pushed, so the box does not show the old text first.
    EXPECT_LE(pixels, 64 * 64 + 80 * 24);
    EXPECT_EQ(script->differingPixels(), 0);
}

// Neither zenity nor kdialog on the search path: the message shows inside the
// editor, in the module's window as in the headless render, and a click closes it.
TEST_F(X11EditorTest, SaysInsideTheEditorWhenNoDialogProgramExists) {
    ScratchFolder empty;
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    setenv("PATH", empty.path().c_str(), 1);
    script->pickFromMenu(0); // Save Preset...
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_EQ(script->differingPixels(), 0) << "the message shown";
    script->driver.screenshot("editor-message");
    script->click({428, 200});
    EXPECT_EQ(script->differingPixels(), 0) << "the message closed";
}

} // namespace
} // namespace quillora::test
