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
#include "engine/Limits.h"
#include "gui/CBitmap.h"
#include "gui/CDefaultSplashScreenView.h"
#include "gui/CFrame.h"
#include "gui/CKickButton.h"
#include "gui/CSplashScreen.h"
#include "gui/KnobMode.h"

#include <cstdio>

namespace quillora {

namespace {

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

Editor::Editor(InstrumentControl& c, vst::AudioEffect* effect) : TooltipEditor(c, effect) {
    rect = {0, 0, kEditorHeight, kEditorWidth};
    gui::setSharedKnobMode(gui::kLinearMode);
    control.attach(&view);
}

Editor::~Editor() {
    Editor::close();
    control.attach(nullptr);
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
    const gui::CRect frameSize(0, 0, width / 8 * 8, height / 8 * 8);
    auto* f = new gui::CFrame(frameSize, parentWindow, this);
    f->setBackground(background);

    splashScreen =
        new gui::CSplashScreen(kSplashArea, this, kSplashTag, pictures[kSplash], frameSize, {0, 0});
    f->addView(splashScreen);

    // Marks from now on are newer than the values read here.
    changedValues.store(0, std::memory_order_relaxed);
    shownProgram = control.program();
    for (const KnobPlace& place : kKnobPlaces) {
        const float value = control.value(place.parameter);
        auto* knob = new TooltipKnob(place.knob, this, place.parameter, kKnobFrames,
                                     kKnobFrameHeight, pictures[kKnob]);
        knob->setDefaultValue(place.defaultValue);
        knob->setValue(value);
        knob->setZoomFactor(kKnobZoomFactor);
        f->addView(knob);
        auto* box = new TooltipDisplay(place.tooltip);
        box->setValue(value);
        box->setValueToStringFunction(tooltipText(place.parameter));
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
    programMenu->control = &control;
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

void Editor::setParameter(vst::int32 index, float /*value*/) {
    // Only the mark: a value stored here could land after a newer one that
    // another thread pushed, and stay on the knob.
    if (isParameterIndex(index))
        view.valuesChanged(ParameterMask{1} << index);
}

void Editor::View::valuesChanged(ParameterMask parameters) {
    editor.changedValues.fetch_or(parameters & kAllParameters, std::memory_order_release);
}

void Editor::applyValues() {
    // Values are read after the marks are taken, so each is at least as new
    // as the change that marked it; a later change marks again.
    ParameterMask changed = changedValues.exchange(0, std::memory_order_acquire);
    const int program = control.program();
    // A program selected by the host alone marks nothing: all its values are
    // read here.
    if (program != shownProgram)
        changed = kAllParameters;
    shownProgram = program;
    for (int i = 0; i < kNumParameters; ++i) {
        if ((changed & (ParameterMask{1} << i)) == 0)
            continue;
        const float value = control.value(i);
        knobs[static_cast<std::size_t>(i)]->setValue(value);
        tooltips[static_cast<std::size_t>(i)]->setValue(value);
    }
}

void Editor::refreshTexts() {
    char text[128];
    const int program = control.program();
    std::snprintf(text, sizeof text, "%02d", program + 1);
    programNumberLabel->setText(text);
    const ProgramName name = control.programName(program);
    std::snprintf(text, sizeof text, "%s", name.data());
    programNameField->setText(text);
    std::snprintf(text, sizeof text, "Voices %02d", control.activeVoices());
    voicesLabel->setText(text);
}

void Editor::idle() {
    // First what waits for the UI thread: its dialogs may let the host close
    // the window.
    control.idle();
    if (!frame)
        return;
    // Input first: where the window delivers it only here (X11), a knob it turns
    // pushes the value that its box must show in this same idle.
    if (!frame->pumpEvents())
        return; // closed by the host from inside a menu choice or a dialog
    applyValues();
    refreshTexts();
    frame->drawChanged();
}

void Editor::showTooltip(int tag, bool show) {
    if (!frame || !isParameterIndex(tag))
        return;
    setTooltipVisible(tooltips[static_cast<std::size_t>(tag)], show);
}

std::optional<std::string> Editor::View::programNameText() const {
    return editor.programNameText();
}

FileDialogs& Editor::View::fileDialogs() {
    return editor.dialogs();
}

NativeOwner Editor::View::dialogOwner() const {
    return editor.getParentWindow();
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

} // namespace quillora
