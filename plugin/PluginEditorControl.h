// The editor's link to the instrument inside the VST module: reads go to the
// plug-in's own answers, and every control report goes out as the host has
// always seen it (setParameterAutomated: the change, then the automation
// notification; gestures as begin-edit and end-edit). Owns nothing; calls
// Plugin's public operations. Threads as InstrumentControl's.
#pragma once

#include "core/InstrumentControl.h"

namespace quillora {

class Plugin;

class PluginEditorControl : public InstrumentControl {
public:
    explicit PluginEditorControl(Plugin& plugin) : plugin(plugin) {}

    void attach(InstrumentView* view) override;
    float value(int index) const override;
    int program() const override;
    ProgramName programName(int index) const override;
    int activeVoices() const override;
    void controlChanged(int tag, float value) override;
    void beginGesture(int tag) override;
    void endGesture(int tag) override;
    void idle() override;

private:
    Plugin& plugin;
};

} // namespace quillora
