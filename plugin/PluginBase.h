// The program's own effect base: the host check for "Tracktion" and the
// routing of open, resume, suspend and close onto the start and stop hooks.
// Owns the two routing fields; may call only the vst/ layer.
#pragma once

#include "vst/AudioEffectX.h"

namespace quillora {

class PluginBase : public vst::AudioEffectX {
public:
    // Asks the host for its product string; UI thread.
    PluginBase(vst::HostCallback audioMaster, vst::int32 numPrograms, vst::int32 numParams);

    // Life-cycle routing, UI thread.
    void open() override;
    void close() override;
    void suspend() override;
    void resume() override;
    bool endSetProgram() override { return finishProgramChange(); }

    // The hooks, in this slot order. UI thread; Plugin hands the engine's
    // part to the audio thread.
    virtual void start() {}
    virtual void stop() {}
    virtual bool finishProgramChange() { return false; }
    // Asks the host again; the routing reads hostIsTracktion instead. UI thread.
    virtual vst::int32 isHostTracktion();

    // UI thread: plain fields that the routing writes there.
    vst::int32 getHostIsTracktion() const { return hostIsTracktion; }

protected:
    vst::int32 hostIsTracktion = 0;
    bool resumed = false;
};

} // namespace quillora
