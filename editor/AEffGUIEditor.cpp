/*
 * Passes host calls to the kit's frame and the kit's edit gestures to the instrument. The frame
 * pointer, which the derived editor sets, doubles as the open flag: while it is null, idle and
 * draw do nothing and keys count as unused.
 */
#include "editor/AEffGUIEditor.h"

#include "gui/CFrame.h"
#include "gui/KnobMode.h"

namespace quillora {

AEffGUIEditor::AEffGUIEditor(InstrumentControl& c, vst::AudioEffect* effect)
    : vst::AEffEditor(effect), control(c) {}

AEffGUIEditor::~AEffGUIEditor() {
    // The host should have closed the window; a frame left over goes with us.
    AEffGUIEditor::close();
}

// Hands out the address of the member, so the pointer is good only while the editor lives.
bool AEffGUIEditor::getRect(vst::ERect** out) {
    *out = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::close() {
    // Cleared before the release, so a call arriving during it, or a second close, already finds
    // the editor closed.
    gui::CFrame* old = frame;
    frame = nullptr;
    systemWindow = nullptr;
    if (old)
        old->forget();
}

void AEffGUIEditor::idle() {
    if (frame)
        frame->idle();
}

namespace {
gui::PlatformKey platformKey(const vst::VstKeyCode& key) {
    return {key.character, key.virt, key.modifier};
}
} // namespace

bool AEffGUIEditor::onKeyDown(vst::VstKeyCode& key) {
    return frame && frame->onKeyDown(platformKey(key));
}

bool AEffGUIEditor::onKeyUp(vst::VstKeyCode& key) {
    return frame && frame->onKeyUp(platformKey(key));
}

bool AEffGUIEditor::setKnobMode(vst::int32 mode) {
    gui::setSharedKnobMode(mode);
    return true;
}

void AEffGUIEditor::draw(const vst::ERect& area) {
    if (frame)
        frame->invalidRect(gui::CRect(area.left, area.top, area.right, area.bottom));
}

void AEffGUIEditor::beginEdit(int index) {
    control.beginGesture(index);
}

void AEffGUIEditor::endEdit(int index) {
    control.endGesture(index);
}

} // namespace quillora
