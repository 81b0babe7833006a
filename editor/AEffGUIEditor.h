// The editor base between the plug-in interface and the UI kit: keeps the
// kit's frame and the rectangle reported to the host, runs the frame's idle,
// hands host keys to the frame, stores the shared knob mode, and turns the
// kit's edit gestures into the instrument's gesture begin and end. It sits
// here rather than in vst/ because it joins vst/ and gui/; of vst/ it uses
// only the editor base and its types, so it needs no effect: an editor of
// another format passes none. Calls vst/, gui/ and InstrumentControl.
#pragma once

#include "core/InstrumentControl.h"
#include "gui/VSTGUIEditorInterface.h"
#include "vst/AEffEditor.h"

namespace gui {
class CFrame;
}

namespace quillora {

class AEffGUIEditor : public vst::AEffEditor, public gui::VSTGUIEditorInterface {
public:
    // UI thread, during the plug-in's construction. No window exists yet.
    // `effect` is the VST effect that owns the editor, or null.
    AEffGUIEditor(InstrumentControl& control, vst::AudioEffect* effect);
    ~AEffGUIEditor() override;

    // All on the host's UI thread.
    bool getRect(vst::ERect** rect) override;
    // Records the host's window; the derived editor builds the frame.
    bool open(void* parentWindow) override;
    // Destroys the frame (and with it every attached view) and forgets the window.
    void close() override;
    bool isOpen() const override { return frame != nullptr; }
    // Runs the frame's idle: native events, then the dirty views redrawn.
    void idle() override;
    // True when the frame's focus view used the key; the host keeps the others.
    bool onKeyDown(vst::VstKeyCode& key) override;
    bool onKeyUp(vst::VstKeyCode& key) override;
    bool setKnobMode(vst::int32 mode) override;
    // Has a rectangle of the frame redrawn at the next idle.
    void draw(const vst::ERect& area);

    // gui::VSTGUIEditorInterface: a user gesture on a control with this tag.
    void beginEdit(int index) override;
    void endEdit(int index) override;

    gui::CFrame* getFrame() const { return frame; }
    // The host's window handed to open, or null while closed.
    void* getParentWindow() const { return systemWindow; }

protected:
    InstrumentControl& control;
    vst::ERect rect{};
    gui::CFrame* frame = nullptr;
};

} // namespace quillora
