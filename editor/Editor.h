// The plug-in's window: the background panel, thirteen knobs with their value
// boxes, the program strip (number, name field, menu, step buttons), the
// voice counter and the about picture. Built anew at every open from the
// layout table and the pictures by name; refreshed at idle from the plug-in.
// Also runs the four file commands with the host's window as the dialogs'
// owner. Owns its dialogs and, while they are hidden, the value boxes; the
// frame owns everything attached to it. Calls the kit, presets/ and the
// plug-in's public operations; never the engine.
//
// Threads: everything on the host's UI thread except setParameter, which
// the plug-in calls after every parameter change from whichever thread made
// it; it only stores values that the next idle hands to the controls.
#pragma once

#include "editor/TooltipEditor.h"
#include "engine/Limits.h"
#include "presets/FileDialogs.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace gui {
class CKickButton;
class CSplashScreen;
} // namespace gui

namespace quillora {

class MessageView;
class OptionMenu;
class Plugin;
class TextEdit;
class TextLabel;
class TooltipDisplay;
class TooltipKnob;

class Editor : public TooltipEditor {
public:
    // UI thread, in the plug-in's constructor: sets the shared knob mode to
    // linear. No window, control or picture exists yet.
    explicit Editor(Plugin& plugin);
    ~Editor() override;

    bool open(void* parentWindow) override;
    void close() override;
    // Applies the pushed values (or, after a program change nobody pushed,
    // the new program's), fills the three texts, then redraws what changed.
    void idle() override;
    // Any thread, no lock, no allocation: stores the value for the next idle.
    void setParameter(vst::int32 index, float value) override;
    void showTooltip(int tag, bool show) override;

    // The file commands of the program menu: modal, UI thread. The loads
    // answer true when a file with the right header was read.
    void savePreset(int programIndex);
    bool loadPreset(int programIndex);
    void saveBank();
    bool loadBank();

    // The name field's text while the window is open; nothing while closed.
    std::optional<std::string> programNameText() const;

    // A message over the whole window that a click closes (nothing while
    // closed). Replaces a message shown before and closes the about picture.
    void showMessage(std::string_view caption, std::string_view text);

    // Replaces the system's dialogs (tests).
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

private:
    FileDialogs& dialogs();
    void applyValues();
    void refreshTexts();
    void forgetControls();

    Plugin& plugin;
    std::unique_ptr<FileDialogs> fileDialogs;

    // Indexed by parameter (= tag); valid while open.
    std::array<TooltipKnob*, kNumParameters> knobs{};
    std::array<TooltipDisplay*, kNumParameters> tooltips{};
    gui::CSplashScreen* splashScreen = nullptr;
    TextLabel* programNumberLabel = nullptr;
    TextEdit* programNameField = nullptr;
    OptionMenu* programMenu = nullptr;
    gui::CKickButton* previousButton = nullptr;
    gui::CKickButton* nextButton = nullptr;
    TextLabel* voicesLabel = nullptr;

    // Written by the push on any thread, read by idle on the UI thread.
    std::array<std::atomic<float>, kNumParameters> pushedValues{};
    std::atomic<bool> pushPending{false};
    // The program whose values the knobs show; UI thread.
    vst::int32 shownProgram = -1;
};

} // namespace quillora
