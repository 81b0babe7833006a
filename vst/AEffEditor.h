// The editor as the host-facing side sees it: rectangle, open and close in the
// host's window, idle, keys and knob mode. The UI kit's editor derives from it.
// Owns nothing; may include only the interface declarations.
#pragma once

#include "vst/VstAbi.h"

namespace vst {

class AudioEffect;

// A key as effEditKeyDown / effEditKeyUp deliver it.
struct VstKeyCode {
    int32 character = 0;        // the index argument
    unsigned char virt = 0;     // VirtualKey, from the value argument
    unsigned char modifier = 0; // KeyModifier bits, from the opt argument
};

class AEffEditor {
public:
    // `effect` owns the editor; null for an editor that no effect owns.
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // All on the host's UI thread.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parentWindow) {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*key*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*key*/) { return false; }
    virtual bool setKnobMode(int32 /*mode*/) { return false; }

    // The plug-in pushes parameter values here after every parameter change.
    // Either thread: hosts also set parameters from their audio thread, so an
    // override only notes the change for the next idle.
    virtual void setParameter(int32 /*index*/, float /*value*/) {}

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

} // namespace vst
