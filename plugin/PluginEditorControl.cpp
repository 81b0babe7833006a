/*
 * Forwards the editor's calls to the plug-in and keeps no copy of values, so each read gives the
 * plug-in's current answer. Edits made here go through the host-notifying calls.
 */
#include "plugin/PluginEditorControl.h"

#include "plugin/Plugin.h"

namespace quillora {

void PluginEditorControl::attach(InstrumentView* view) {
    plugin.core().setView(view);
}

float PluginEditorControl::value(int index) const {
    return plugin.getParameter(index);
}

int PluginEditorControl::program() const {
    return plugin.getProgram();
}

ProgramName PluginEditorControl::programName(int index) const {
    // Value-initialised because the result of getProgramNameIndexed is ignored: if it writes
    // nothing, the returned name is still defined.
    ProgramName name{};
    plugin.getProgramNameIndexed(0, index, name.data());
    return name;
}

int PluginEditorControl::activeVoices() const {
    return plugin.getActiveVoices();
}

void PluginEditorControl::controlChanged(int tag, float value) {
    plugin.setParameterAutomated(tag, value);
}

void PluginEditorControl::beginGesture(int tag) {
    plugin.beginEdit(tag);
}

void PluginEditorControl::endGesture(int tag) {
    plugin.endEdit(tag);
}

void PluginEditorControl::idle() {
    plugin.core().runDeferredCommands();
}

} // namespace quillora
