// One instance of a plug-in module hosted the way a DAW hosts it: loads the
// module, creates the instance with our host callback, and offers the
// requests our host programs make, all through the dispatcher and the record.
// Closes the instance (and unloads the module) when dropped. Which thread may
// make each request is the plug-in's rule: render and event calls from the
// audio thread, editor calls from the UI thread.
#pragma once

#include "tools/host/ModuleLoader.h"

#include <memory>
#include <string>

namespace quillora::host {

class HostedEffect {
public:
    // Throws std::runtime_error with a one-line reason. The product name is
    // what the host callback answers for the program; it must outlive us.
    HostedEffect(const std::string& modulePath, const char* productName);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    vst::AEffect* effect() const { return effect_; }
    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f);

    void prepare(double sampleRate, int blockSize);   // sample rate, block size, open
    void configure(double sampleRate, int blockSize); // while suspended
    void resume();
    void suspend();

    int programCount() const { return effect_->numPrograms; }
    int parameterCount() const { return effect_->numParams; }
    void selectProgram(int number);
    int currentProgram();
    std::string programName();
    std::string programName(int number); // any program, without selecting it
    void renameProgram(const std::string& name);
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    float parameter(int index) { return effect_->getParameter(effect_, index); }
    void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
    // Index of the parameter with this name (case ignored), or -1.
    int findParameter(const std::string& name);

    // The editor, on the UI thread. The parent is the native window handle.
    bool hasEditor() const { return (effect_->flags & vst::effFlagsHasEditor) != 0; }
    // Width and height the editor asks for; false when it gives none.
    bool editorSize(int& width, int& height);
    bool openEditor(void* parent);
    void closeEditor();
    void idleEditor();

private:
    std::string text(vst::int32 opcode, vst::int32 index);

    std::unique_ptr<host::ModuleLoader> module_;
    vst::AEffect* effect_ = nullptr;
    bool resumed_ = false;
    bool editorOpen_ = false;
};

} // namespace quillora::host
