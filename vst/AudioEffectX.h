// The extended effect class of the 2.x interface: events, capabilities, names
// and strings, pins, category, editor keys and the host calls for display
// refresh and edit gestures. Decodes the extended opcodes into one named
// operation each and leaves the rest to AudioEffect. May include only vst/ and
// the standard library.
#pragma once

#include "vst/AudioEffect.h"

namespace vst {

class AudioEffectX : public AudioEffect {
public:
    // During the entry function, on the host's UI thread.
    AudioEffectX(HostCallback audioMaster, int32 numPrograms, int32 numParams);

    intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) override;

    // Audio thread, before the render call of the same block.
    virtual int32 processEvents(VstEvents* /*events*/) { return 0; }

    // Names, identity and capabilities: either thread, as the host asks.
    virtual bool canParameterBeAutomated(int32 /*index*/) { return false; }
    virtual bool getProgramNameIndexed(int32 /*category*/, int32 /*index*/, char* /*text*/) {
        return false;
    }
    virtual bool getInputProperties(int32 /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }
    virtual bool getOutputProperties(int32 /*index*/, VstPinProperties* /*properties*/) {
        return false;
    }
    virtual int32 getPlugCategory();
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int32 getVendorVersion() { return 0; }
    virtual intptr canDo(const char* /*text*/) { return 0; }
    virtual int32 getGetTailSize() { return 0; }
    virtual int32 getVstVersion() { return kVstVersion; }
    virtual int32 getCurrentMidiProgram(int32 /*channel*/, void* /*name*/) { return -1; }
    // Program change brackets: UI thread.
    virtual bool beginSetProgram() { return false; }
    virtual bool endSetProgram() { return false; }
    // Either thread. Arguments are the addresses of the host's two arrangement
    // pointers.
    virtual bool getSpeakerArrangement(void** /*input*/, void** /*output*/) { return false; }
    // Either thread (offline hosts ask before a render call).
    virtual intptr setTotalSampleToProcess(intptr value) { return value; }

    // Editor keys and knob mode go to the editor, when there is one. UI thread.
    virtual int32 onKeyDown(VstKeyCode& key);
    virtual int32 onKeyUp(VstKeyCode& key);
    virtual int32 setEditKnobMode(int32 mode);

    // Record setup, during construction.
    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }

    // Host calls; each does nothing while there is no host callback. Any
    // thread: updateDisplay also comes from the audio thread after a MIDI
    // program change.
    virtual bool updateDisplay();
    virtual bool beginEdit(int32 index);
    virtual bool endEdit(int32 index);
    // Fills text (at least 65 bytes) with the host's product name.
    virtual bool getHostProductString(char* text);
};

} // namespace vst
