// The module's editor tried for real on Windows: needs Wine with a display
// (run by the windowing test stage under its own Xvfb). A stand-in host opens
// it through effEditOpen in its own window and drives it with SendInput; the
// file commands go through the real common dialogs, typed into the same way.
#include "EditorWindowScript.h"

#include "platform/Win32Host.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;
using layout::kHeight;
using layout::kWidth;
using ::test::later;
using ::test::Win32Host;

// One host window for all tests: Wine takes seconds to take a top-level window
// down. A test that destroys it makes the next one.
std::optional<Win32Host>& hostSlot() {
    static std::optional<Win32Host> host;
    return host;
}
Win32Host& sharedHost() {
    if (!hostSlot())
        hostSlot().emplace(kWidth + 40, kHeight + 200);
    return *hostSlot();
}

std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

class Win32Driver {
public:
    // A second instance gets a host window of its own, over the shared one.
    Win32Driver() {
        if (GetWindow(sharedHost().window(), GW_CHILD))
            own.emplace(kWidth + 40, kHeight + 200);
    }
    HWND hostWindow() { return own ? own->window() : sharedHost().window(); }

    void open(PluginInstance& plugin) {
        shown = &plugin;
        SetForegroundWindow(hostWindow());
        ASSERT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, hostWindow()), 1);
        editor = GetWindow(hostWindow(), GW_CHILD);
        ASSERT_NE(editor, nullptr);
        settle();
    }
    void settle(int milliseconds = 60) {
        Win32Host::pumpUntil(
            [&] {
                shown->dispatch(vst::effEditIdle);
                return false;
            },
            milliseconds);
        shown->dispatch(vst::effEditIdle);
    }
    void moveTo(int x, int y) {
        Win32Host::moveTo(editor, x, y);
        settle();
    }
    void press(int x, int y, int button) {
        moveTo(x, y);
        Win32Host::button(button == 1 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN);
        settle();
    }
    void release(int, int, int button) {
        Win32Host::button(button == 1 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP);
        settle();
    }
    void wheel(int x, int y, int notches) {
        moveTo(x, y);
        Win32Host::wheel(notches);
        settle();
    }
    // The native menu runs its own loop inside the click: the keys come from a timer.
    void pickFromMenu(int x, int y, int downs, const char* shot) {
        const std::string name = shot ? shot : "";
        later(300, [downs, name] {
            if (!name.empty())
                Win32Host::screenshot(("win32-" + name).c_str());
            for (int i = 0; i < downs; ++i) {
                Win32Host::key(VK_DOWN, true);
                Win32Host::key(VK_DOWN, false);
            }
            Win32Host::key(VK_RETURN, true);
            Win32Host::key(VK_RETURN, false);
        });
        press(x, y, 1);
        release(x, y, 1);
    }
    void clickAndType(int x, int y, const std::string& text, const char* shot) {
        press(x, y, 1);
        release(x, y, 1);
        Win32Host::type(wide(text));
        if (shot)
            screenshot(shot);
        Win32Host::tap(VK_RETURN);
        settle();
    }
    std::vector<std::uint32_t> readBack() { return Win32Host::readBack(editor, kWidth, kHeight); }
    void screenshot(const char* name) {
        Win32Host::screenshot(("win32-" + std::string(name)).c_str());
    }

    // Takes the editor's window down with it, as hosts do.
    void destroyHostWindow() {
        hostSlot().reset();
        Win32Host::pump(50);
    }
    void newHostWindow() { sharedHost(); }

    std::optional<Win32Host> own;
    PluginInstance* shown = nullptr;
    HWND editor = nullptr;
};

class Win32EditorTest : public ::testing::Test {
protected:
    void SetUp() override { script.emplace(); }
    void TearDown() override {
        script.reset();
        Win32Host::pump(20);
    }
    std::optional<EditorWindowScript<Win32Driver>> script;
};

TEST_F(Win32EditorTest, OpensInTheHostsWindowShowingTheHeadlessRender) {
    script->opensShowingTheHeadlessRender();
    EXPECT_EQ(GetParent(script->driver.editor), sharedHost().window());
}
TEST_F(Win32EditorTest, DragsAKnobWithItsValueBoxAndTellsTheHostTheGesture) {
    script->dragsAKnobWithItsValueBox();
}
TEST_F(Win32EditorTest, WheelTurnsKnobsAndTheirBoxesStay) {
    script->wheelTurnsKnobsAndTheirBoxesStay();
}
TEST_F(Win32EditorTest, StepsProgramsWithTheArrowButtons) {
    script->stepsProgramsWithTheArrowButtons();
}
TEST_F(Win32EditorTest, ChoosesAProgramFromTheMenu) {
    script->choosesAProgramFromTheMenu();
}
TEST_F(Win32EditorTest, RenamesTheProgramInTheNameField) {
    script->renamesTheProgramInTheNameField();
}
TEST_F(Win32EditorTest, OpensAndClosesTheAboutPicture) {
    script->opensAndClosesTheAboutPicture();
}
TEST_F(Win32EditorTest, ReopensWithTheValuesOfTheSecondOpen) {
    script->reopensWithTheValuesOfTheSecondOpen();
}
TEST_F(Win32EditorTest, SurvivesManyOpensAndCloses) {
    script->survivesManyOpensAndCloses();
}
TEST_F(Win32EditorTest, WorksBesideAnotherInstance) {
    script->worksBesideAnotherInstance();
}
TEST_F(Win32EditorTest, SurvivesTheHostDestroyingItsWindowFirst) {
    script->survivesTheHostDestroyingItsWindowFirst();
}

// ---- the file commands through the real common dialogs

// Waits on its own thread for the dialog titled `title`, then types `path`
// into its file name box and presses Enter, as a user would.
class DialogTypist {
public:
    DialogTypist(const wchar_t* title, std::wstring path)
        : thread_([this, title, path = std::move(path)] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
              HWND dialog = nullptr;
              while (!dialog && std::chrono::steady_clock::now() < end) {
                  dialog = FindWindowW(nullptr, title);
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
              if (!dialog)
                  return;
              found_ = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(500));
              SetForegroundWindow(dialog);
              std::string shot = "win32-dialog-";
              for (const wchar_t* c = title; *c; ++c)
                  shot += *c == L' ' ? '-' : static_cast<char>(std::tolower(*c));
              Win32Host::screenshot(shot.c_str());
              Win32Host::type(path);
              Win32Host::key(VK_RETURN, true);
              Win32Host::key(VK_RETURN, false);
          }) {}
    ~DialogTypist() { thread_.join(); }
    bool found() const { return found_; }

private:
    std::atomic<bool> found_{false};
    std::thread thread_;
};

class Win32FileCommandsTest : public Win32EditorTest {
protected:
    void TearDown() override {
        Win32EditorTest::TearDown();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // Only the module's editor: the reference would open dialogs of its own.
    void choose(int entry, const wchar_t* title, const fs::path& path) {
        DialogTypist typist(title, path.wstring());
        script->driver.pickFromMenu(layout::kMenuButton.x, layout::kMenuButton.y, menuSteps(entry),
                                    nullptr);
        script->driver.settle(200);
        EXPECT_TRUE(typist.found()) << "no dialog titled as asked";
    }
    // Saves with `parameter` at 0.25 through the dialog titled "Save <what>",
    // checks the file's header, turns the parameter to 0.75 and loads the file
    // back through "Load <what>". Menu entries: save, then load right after it.
    void saveTurnAndLoad(int saveEntry, const std::wstring& what, const fs::path& file,
                         const std::string& header, int parameter) {
        PluginInstance& shown = script->shown;
        shown.setParameter(parameter, 0.25f);
        choose(saveEntry, (L"Save " + what).c_str(), file);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(read(file).rfind(header + "\r\n", 0), 0u);
        shown.setParameter(parameter, 0.75f);
        choose(saveEntry + 1, (L"Load " + what).c_str(), file);
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder = [] {
        std::random_device device;
        fs::path p = fs::temp_directory_path() / ("quillora-dialogs-" + std::to_string(device()));
        fs::create_directories(p);
        return p;
    }();
};

TEST_F(Win32FileCommandsTest, SavesAndLoadsAPresetThroughTheCommonDialogs) {
    saveTurnAndLoad(0, L"Preset", folder / "wine.vkp", "Quillora Preset", 1);
    PluginInstance& shown = script->shown;
    EXPECT_EQ(shown.getParameter(1), 0.25f);
    // The knobs show what was loaded.
    PluginInstance& reference = script->reference.plugin();
    for (int i = 0; i < 13; ++i)
        reference.setParameter(i, shown.getParameter(i));
    EXPECT_EQ(script->differingPixels(), 0);
}

TEST_F(Win32FileCommandsTest, SavesAndLoadsTheBankThroughTheCommonDialogs) {
    PluginInstance& shown = script->shown;
    shown.dispatch(vst::effSetProgram, 0, 6);
    saveTurnAndLoad(2, L"Bank", folder / "wine.vkb", "Quillora Preset Bank", 3);
    EXPECT_EQ(script->program(), 0);
    shown.dispatch(vst::effSetProgram, 0, 6);
    EXPECT_EQ(shown.getParameter(3), 0.25f);
}

} // namespace
} // namespace quillora::test
