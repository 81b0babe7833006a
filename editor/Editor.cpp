/*
 * Builds the editor window from its pictures and keeps it in step with the plug-in. Opening
 * creates the views, and closing releases them and clears the pointers to them. Parameter values
 * come in through setParameter, which only stores them in atomics; idle then takes input, applies
 * the values, refreshes the texts and draws, in that order. Presets and banks pass between the
 * plug-in's programs and the file dialogs.
 */
#include "editor/Editor.h"

#include "editor/EditorDialogs.h"
#include "editor/EditorLayout.h"
#include "editor/MessageView.h"
#include "editor/OptionMenu.h"
#include "editor/TextEdit.h"
#include "editor/TextLabel.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "editor/TooltipTexts.h"
#include "gui/CBitmap.h"
#include "gui/CDefaultSplashScreenView.h"
#include "gui/CFrame.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "gui/KnobMode.h"
#include "plugin/Plugin.h"
#include "presets/FileCommands.h"

#include <cstdio>

namespace quillora {

namespace {

bool isParameter(vst::int32 index) {
    return index >= 0 && index < kNumParameters;
}

// The seven pictures, in the order open creates them.
enum Picture { kBackground, kSplash, kKnob, kNext, kPrev, kMenuInactive, kMenuActive, kPictures };
// The names stand in the order of the enum, and kPictures must stay last there because it sizes
// the arrays.
constexpr std::array<const char*, kPictures> kPictureNames{
    "Background", "Splashscreen", "Knob", "Next", "Prev", "MenuInactive", "MenuActive"};

// Limits the value to the 16-bit range of the host's rectangle: 40000 becomes 32767, where a plain
// cast would give -25536.
vst::int16 toInt16(int v) {
    return static_cast<vst::int16>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

} // namespace

// Gives the host a size to read before the first open, which replaces it with the background
// picture's.
Editor::Editor(Plugin& p) : TooltipEditor(&p), plugin(p) {
    rect = {0, 0, kEditorHeight, kEditorWidth};
    gui::setSharedKnobMode(gui::kLinearMode);
}

// The base destructor runs only its own close, which does not release value boxes outside the
// frame, so that is done here.
Editor::~Editor() {
    Editor::close();
}

bool Editor::open(void* parentWindow) {
    if (frame)
        close(); // a second open without a close builds the window anew
    std::array<gui::CBitmap*, kPictures> pictures{};
    for (int i = 0; i < kPictures; ++i)
        pictures[static_cast<std::size_t>(i)] = new gui::CBitmap(kPictureNames[i]);
    gui::CBitmap* background = pictures[kBackground];

    AEffGUIEditor::open(parentWindow);
    const int width = background->getWidth(), height = background->getHeight();
    rect = {0, 0, toInt16(height), toInt16(width)};
    // Integer division rounds each side down to a multiple of 8, so 859 becomes 107 * 8 = 856. The
    // host is still told the unrounded size.
    const gui::CRect frameSize(0, 0, width / 8 * 8, height / 8 * 8);
    auto* f = new gui::CFrame(frameSize, parentWindow, this);
    f->setBackground(background);

    splashScreen =
        new gui::CSplashScreen(kSplashArea, this, kSplashTag, pictures[kSplash], frameSize, {0, 0});
    f->addView(splashScreen);

    // Pushes from now on are newer than the values read here.
    pushPending.store(false, std::memory_order_relaxed);
    shownProgram = plugin.getProgram();
    for (const KnobPlace& place : kKnobPlaces) {
        const float value = plugin.getParameter(place.parameter);
        auto* knob = new TooltipKnob(place.knob, this, place.parameter, kKnobFrames,
                                     kKnobFrameHeight, pictures[kKnob]);
        knob->setDefaultValue(place.defaultValue);
        knob->setValue(value);
        knob->setZoomFactor(kKnobZoomFactor);
        f->addView(knob);
        // The box is not added to the frame here. While it is hidden the editor owns it, and close
        // must release it.
        auto* box = new TooltipDisplay(place.tooltip);
        box->setValue(value);
        box->setValueToStringFunction(tooltipText(place.parameter));
        // Stored by parameter number, not by place in the table. applyValues uses every slot
        // without a null check, so kKnobPlaces must name each parameter.
        knobs[static_cast<std::size_t>(place.parameter)] = knob;
        tooltips[static_cast<std::size_t>(place.parameter)] = box;
    }

    programNumberLabel = new TextLabel(kProgramNumberArea);
    f->addView(programNumberLabel);
    programNameField = new TextEdit(kProgramNameArea, this);
    f->addView(programNameField);
    programMenu = new OptionMenu(kProgramMenuArea, this, kPresetMenuTag, pictures[kMenuInactive],
                                 pictures[kMenuActive], 0);
    programMenu->setNbItemsPerColumn(kMenuItemsPerColumn);
    programMenu->plugin = &plugin;
    f->addView(programMenu);
    previousButton = new gui::CKickButton(kPreviousButtonArea, this, kPrevProgramTag,
                                          kStepButtonStateHeight, pictures[kPrev]);
    f->addView(previousButton);
    nextButton = new gui::CKickButton(kNextButtonArea, this, kNextProgramTag,
                                      kStepButtonStateHeight, pictures[kNext]);
    f->addView(nextButton);
    voicesLabel = new TextLabel(kVoicesArea);
    f->addView(voicesLabel);

    for (gui::CBitmap* picture : pictures)
        picture->forget(); // each user holds its own reference
    // Set last, so that a call such as showTooltip coming back while the views are built finds a
    // closed editor and returns.
    frame = f;
    return true;
}

void Editor::close() {
    if (!frame)
        return;
    // Has to come before the base close, since isChild needs the living frame.
    for (TooltipDisplay*& box : tooltips) {
        if (box && !frame->isChild(box))
            box->forget(); // a shown box goes with the frame
        box = nullptr;
    }
    // These views go with the frame, so the pointers to them are cleared before it is released.
    forgetControls();
    AEffGUIEditor::close();
}

void Editor::forgetControls() {
    knobs.fill(nullptr);
    splashScreen = nullptr;
    programNumberLabel = nullptr;
    programNameField = nullptr;
    programMenu = nullptr;
    previousButton = nullptr;
    nextButton = nullptr;
    voicesLabel = nullptr;
}

void Editor::setParameter(vst::int32 index, float value) {
    if (!isParameter(index))
        return;
    // The value is written before the flag. The flag's release store pairs with the acquire
    // exchange in applyValues, so an idle that sees the flag also sees the value. Of several
    // pushes of one parameter between two idles, only the last is shown.
    pushedValues[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
    pushPending.store(true, std::memory_order_release);
}

void Editor::applyValues() {
    // The flag is cleared before the values are read: a push arriving during the loop sets it
    // again and is picked up by the next idle instead of being lost.
    const bool pushed = pushPending.exchange(false, std::memory_order_acquire);
    const vst::int32 program = plugin.getProgram();
    // A program selected by the host alone pushes nothing: its values are
    // read here, and they are at least as new as any push.
    const bool selected = program != shownProgram;
    shownProgram = program;
    if (!pushed && !selected)
        return;
    for (int i = 0; i < kNumParameters; ++i) {
        const float value =
            selected ? plugin.getParameter(i)
                     : pushedValues[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
        knobs[static_cast<std::size_t>(i)]->setValue(value);
        tooltips[static_cast<std::size_t>(i)]->setValue(value);
    }
}

// Polled from idle, because setParameter brings no news of the program name or the sounding
// voices.
void Editor::refreshTexts() {
    char text[128];
    // Programs count from 0 inside and from 1 on screen, so program 0 reads 01 and program 9 reads
    // 10.
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(plugin.getProgram()) + 1);
    programNumberLabel->setText(text);
    char name[kProgramNameBytes + 1];
    plugin.getProgramName(name);
    std::snprintf(text, sizeof text, "%s", name);
    programNameField->setText(text);
    std::snprintf(text, sizeof text, "Voices %02d", static_cast<int>(plugin.getActiveVoices()));
    voicesLabel->setText(text);
}

void Editor::idle() {
    if (!frame)
        return;
    // Input first: where the window delivers it only here (X11), a knob it turns
    // pushes the value that its box must show in this same idle.
    if (!frame->pumpEvents())
        return; // closed by the host from inside a menu choice or a dialog
    applyValues();
    refreshTexts();
    // Comes last, so that the values and texts set above are drawn in this same idle.
    frame->drawChanged();
}

void Editor::showTooltip(int tag, bool show) {
    // A tag that is no parameter has no box and would index outside the array.
    if (!frame || !isParameter(tag))
        return;
    setTooltipVisible(tooltips[static_cast<std::size_t>(tag)], show);
}

std::optional<std::string> Editor::programNameText() const {
    // An empty optional means closed, which a caller can tell from an empty name.
    if (!frame || !programNameField)
        return std::nullopt;
    return programNameField->getText();
}

void Editor::showMessage(std::string_view caption, std::string_view text) {
    if (!frame)
        return;
    // A splash picture on show is taken down through its own control before the modal view is
    // cleared.
    if (splashScreen && frame->getModalView() == splashScreen->getSplashView())
        splashScreen->unSplash();
    frame->setModalView(nullptr); // an earlier message
    auto* message = new MessageView(frame->getViewSize(), caption, text);
    frame->setModalView(message);
    message->forget(); // the frame holds it now
}

void Editor::setFileDialogs(std::unique_ptr<FileDialogs> dialogs) {
    // Destroys the previous dialogs, so a reference from dialogs() must not be kept across this
    // call. After a null, the next use creates the system ones.
    fileDialogs = std::move(dialogs);
}

FileDialogs& Editor::dialogs() {
    if (!fileDialogs)
        fileDialogs = createSystemFileDialogs(std::make_unique<EditorDialogs>(*this));
    return *fileDialogs;
}

void Editor::savePreset(int programIndex) {
    // The qualifier is needed: inside the class the plain name would find this member, not the
    // free function.
    quillora::savePreset(dialogs(), getParentWindow(), plugin.programs()[programIndex]);
}

bool Editor::loadPreset(int programIndex) {
    return quillora::loadPreset(dialogs(), getParentWindow(), plugin.programs()[programIndex]);
}

void Editor::saveBank() {
    // The const reference selects the const form of all(), as saving only reads the bank.
    const ProgramBank& bank = plugin.programs();
    quillora::saveBank(dialogs(), getParentWindow(), bank.all());
}

bool Editor::loadBank() {
    return quillora::loadBank(dialogs(), getParentWindow(), plugin.programs().all());
}

} // namespace quillora
