// One instance of a plug-in module hosted the way a DAW hosts it: loads the
// module, creates the instance with our host callback, and offers the few
// requests the renderer makes, all through the dispatcher and the record.
// Closes the instance (and unloads the module) when dropped.
#pragma once

#include "tools/quillora-render/host/ModuleLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace quillora::render {

class HostedEffect {
public:
    // Throws std::runtime_error with a one-line reason.
    explicit HostedEffect(const std::string& modulePath);
    ~HostedEffect();
    HostedEffect(const HostedEffect&) = delete;
    HostedEffect& operator=(const HostedEffect&) = delete;

    vst::AEffect* effect() const { return effect_; }
    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f);

    void prepare(double sampleRate, int blockSize); // sample rate, block size, open
    void resume();
    void suspend();

    int programCount() const { return effect_->numPrograms; }
    int parameterCount() const { return effect_->numParams; }
    void selectProgram(int number);
    std::string programName();
    void renameProgram(const std::string& name);
    std::string parameterName(int index);
    std::string parameterDisplay(int index);
    float parameter(int index) { return effect_->getParameter(effect_, index); }
    void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
    // Index of the parameter with this name (case ignored), or -1.
    int findParameter(const std::string& name);

private:
    std::string text(vst::int32 opcode, vst::int32 index);

    std::unique_ptr<host::ModuleLoader> module_;
    vst::AEffect* effect_ = nullptr;
    bool resumed_ = false;
};

} // namespace quillora::render
