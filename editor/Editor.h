// The plug-in's window: the background panel, thirteen knobs with their value
// boxes, the program strip (number, name field, menu, step buttons), the
// voice counter and the about picture. Built anew at every open from the
// layout table and the pictures by name; refreshed at idle from the
// instrument, which it reaches only through InstrumentControl, so the same
// editor runs in every plug-in format. Gives the instrument's file commands
// its dialogs, owned by the host's window. Owns its dialogs and, while they
// are hidden, the value boxes; the frame owns everything attached to it.
// Calls the kit, presets/' dialogs and InstrumentControl; never the engine.
//
// Threads: everything on the host's UI thread except setParameter (the VST
// push) and the view's valuesChanged, which any thread may call after a
// parameter change; they only mark the values that the next idle reads back
// from the instrument.
#pragma once

#include "core/InstrumentControl.h"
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
class TextEdit;
class TextLabel;
class TooltipDisplay;
class TooltipKnob;

class Editor : public TooltipEditor {
public:
    // UI thread, in the plug-in's constructor: sets the shared knob mode to
    // linear and attaches to `control`. No window, control or picture exists
    // yet. `effect` is the VST effect that owns the editor, or null.
    explicit Editor(InstrumentControl& control, vst::AudioEffect* effect = nullptr);
    ~Editor() override;

    bool open(void* parentWindow) override;
    void close() override;
    // Lets the instrument run what waits for the UI thread, then reads back
    // the values marked as changed (all of them after a program change
    // nobody pushed), fills the three texts and redraws what changed.
    void idle() override;
    // Any thread, no lock, no allocation: marks the parameter for the next
    // idle, which reads its value from the instrument.
    void setParameter(vst::int32 index, float value) override;
    void showTooltip(int tag, bool show) override;

    // The name field's text while the window is open; nothing while closed.
    std::optional<std::string> programNameText() const;

    // A message over the whole window that a click closes (nothing while
    // closed). Replaces a message shown before and closes the about picture.
    void showMessage(std::string_view caption, std::string_view text);

    // Replaces the system's dialogs (tests).
    void setFileDialogs(std::unique_ptr<FileDialogs> dialogs);

private:
    // What the instrument may ask of the editor.
    class View : public InstrumentView {
    public:
        explicit View(Editor& editor) : editor(editor) {}
        void valuesChanged(ParameterMask parameters) override;
        std::optional<std::string> programNameText() const override;
        FileDialogs& fileDialogs() override;
        NativeOwner dialogOwner() const override;

    private:
        Editor& editor;
    };

    FileDialogs& dialogs();
    void applyValues();
    void refreshTexts();
    void forgetControls();

    View view{*this};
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

    // Parameters marked by the push on any thread, taken by idle on the UI
    // thread.
    std::atomic<ParameterMask> changedValues{0};
    // The program whose values the knobs show; UI thread.
    vst::int32 shownProgram = -1;
};

} // namespace quillora
