// Our effect base class: owns the effect record handed to the host, keeps the
// host callback, sample rate, block size, current program and the editor
// reference, and turns the host's calls into virtual operations. The static
// entries the record points at live here once; each catches everything, so
// nothing thrown ever reaches the host. May include only vst/ and the standard
// library.
#pragma once

#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

#include <atomic>

namespace vst {

class AudioEffect {
public:
    // Built during the entry function and destroyed at effClose: UI thread.
    AudioEffect(HostCallback audioMaster, int32 numPrograms, int32 numParams);
    virtual ~AudioEffect() = default;
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // Any thread.
    AEffect* getAeffect() { return &cEffect; }
    static AudioEffect* fromAeffect(AEffect* effect);

    // Decodes one request into one operation. Either thread, as the host calls.
    virtual intptr dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt);

    // Life cycle, UI thread.
    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    // Either thread: the values are atomic and read at the next start or block.
    virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
    virtual void setBlockSize(int32 size) { blockSize.store(size, std::memory_order_relaxed); }
    float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    int32 getBlockSize() const { return blockSize.load(std::memory_order_relaxed); }

    // Parameters: either thread.
    virtual void setParameter(int32 /*index*/, float /*value*/) {}
    virtual float getParameter(int32 /*index*/) { return 0.0f; }
    // setParameter, then tells the host (audioMasterAutomate).
    virtual void setParameterAutomated(int32 index, float value);
    virtual void getParameterLabel(int32 /*index*/, char* /*label*/) {}
    virtual void getParameterDisplay(int32 /*index*/, char* /*text*/) {}
    virtual void getParameterName(int32 /*index*/, char* /*text*/) {}

    // Programs: UI thread (and the audio thread for MIDI program changes).
    virtual void setProgram(int32 program) { curProgram.store(program, std::memory_order_relaxed); }
    virtual int32 getProgram() { return curProgram.load(std::memory_order_relaxed); }
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = '\0'; }

    // UI thread.
    virtual int32 getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual int32 setChunk(void* /*data*/, int32 /*size*/, bool /*isPreset*/) { return 0; }

    // Rendering, audio thread.
    virtual void processReplacing(float** inputs, float** outputs, int32 frames) = 0;
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        int32 /*frames*/) {}

    // Record setup, during construction.
    void setUniqueID(int32 id) { cEffect.uniqueID = id; }
    void setNumInputs(int32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(int32 outputs) { cEffect.numOutputs = outputs; }
    void setInitialDelay(int32 delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void canDoubleReplacing(bool state = true) { setFlag(effFlagsCanDoubleReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    void hasEditor(bool state) { setFlag(effFlagsHasEditor, state); }
    // The editor stays owned by the caller; null clears the has-editor flag.
    // During construction and destruction only.
    void setEditor(AEffEditor* newEditor);
    AEffEditor* getEditor() const { return editor; }

    // The host callback, or 0 while there is none. Any thread.
    intptr callHost(int32 opcode, int32 index = 0, intptr value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
    HostCallback getAudioMaster() const { return audioMaster; }

protected:
    void setFlag(int32 flag, bool state);

    HostCallback audioMaster;
    AEffEditor* editor = nullptr;
    std::atomic<float> sampleRate{44100.0f};
    std::atomic<int32> blockSize{1024};
    int32 numPrograms;
    int32 numParams;
    std::atomic<int32> curProgram{0};
    AEffect cEffect{};

private:
    // The record's entries. Each catches everything. Dispatcher and parameter
    // entries: either thread; render entries: the audio thread.
    static intptr dispatchEntry(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr,
                                float opt);
    static void processEntry(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void processReplacingEntry(AEffect* e, float** inputs, float** outputs, int32 frames);
    static void processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs,
                                            int32 frames);
    static void setParameterEntry(AEffect* e, int32 index, float value);
    static float getParameterEntry(AEffect* e, int32 index);
};

// A host's pointer-sized integer as a 32-bit one, limited instead of wrapped,
// so that a huge negative number stays negative.
int32 limitToInt32(intptr value);

} // namespace vst
