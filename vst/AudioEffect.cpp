/*
 * Bridges the C function pointers of the host interface to virtual calls on a C++ object. The
 * constructor fills the record and stores the object's address in it; the static entries, except
 * the empty accumulating one, get the object back through fromAeffect and forward the call inside
 * a catch-all. Requests with an opcode go on to dispatcher, which unpacks the generic arguments
 * and picks the operation. Calls the other way, from plug-in to host, go through callHost. The
 * object's life ends in dispatchEntry, after effClose has been handled.
 */
#include "vst/AudioEffect.h"

#include <limits>

namespace vst {

namespace {
constexpr int32 kIdentify = 0x4E764566; // 'NvEf'
} // namespace

// A plain cast would turn -4294967295 into 1; here it becomes -2147483648. Likewise 4294967297
// gives 2147483647 and not 1.
int32 limitToInt32(intptr value) {
    constexpr intptr lo = std::numeric_limits<int32>::min();
    constexpr intptr hi = std::numeric_limits<int32>::max();
    return static_cast<int32>(value < lo ? lo : (value > hi ? hi : value));
}

// The record starts zeroed, so fields not set here, such as uniqueID and initialDelay, stay 0
// until a derived constructor sets them. The entries must be in place before the host receives the
// record, since it calls through them directly.
AudioEffect::AudioEffect(HostCallback audioMaster, int32 numPrograms, int32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = &AudioEffect::dispatchEntry;
    cEffect.process = &AudioEffect::processEntry;
    cEffect.setParameter = &AudioEffect::setParameterEntry;
    cEffect.getParameter = &AudioEffect::getParameterEntry;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // Starting values only; derived classes change them with setNumInputs and setNumOutputs.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    // Stored as an AudioEffect pointer, the same type fromAeffect casts back to. Storing a derived
    // pointer could give a different address under multiple inheritance.
    cEffect.object = this;
    cEffect.version = 1;
    cEffect.processReplacing = &AudioEffect::processReplacingEntry;
    cEffect.processDoubleReplacing = &AudioEffect::processDoubleReplacingEntry;
}

AudioEffect* AudioEffect::fromAeffect(AEffect* effect) {
    return effect ? static_cast<AudioEffect*>(effect->object) : nullptr;
}

void AudioEffect::setFlag(int32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

// A previous editor is only forgotten, not deleted, and the flag follows the pointer so that the
// host sees an editor exactly when there is one.
void AudioEffect::setEditor(AEffEditor* newEditor) {
    editor = newEditor;
    hasEditor(newEditor != nullptr);
}

// A result of 0 can mean that there is no callback or that the host answered 0; callers cannot
// tell the two apart.
intptr AudioEffect::callHost(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

// The value is set first, so a host that reads the parameter back from within the callback does so
// after setParameter has run.
void AudioEffect::setParameterAutomated(int32 index, float value) {
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

// The meaning of index, value, ptr and opt depends on the opcode. Text requests without a buffer
// are ignored, and index goes to the overrides as it came, so any range check on it is theirs.
intptr AudioEffect::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    auto* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close(); // the entry deletes the object afterwards
        return 1;
    case effSetProgram:
        if (value < numPrograms)
            setProgram(limitToInt32(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        if (text)
            setProgramName(text);
        return 0;
    case effGetProgramName:
        if (text)
            getProgramName(text);
        return 0;
    case effGetParamLabel:
        if (text)
            getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        if (text)
            getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        if (text)
            getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        // The rate is the one setting here that travels in the float argument; the block size
        // below comes in value.
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(limitToInt32(value));
        return 0;
    case effMainsChanged:
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // ptr is the address of the host's rectangle pointer, which the editor fills in. The whole
        // && chain is the condition, so a missing editor or address gives 0 without a call.
        return editor && ptr && editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor)
            editor->idle();
        return 0;
    case effIdentify:
        return kIdentify;
    case effGetChunk:
        // ptr is the address of a pointer that the override sets to its data, and the result is
        // the size in bytes. A nonzero index asks for the current program alone, zero for the
        // whole bank.
        return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk:
        return setChunk(ptr, limitToInt32(value), index != 0);
    default:
        return 0;
    }
}

intptr AudioEffect::dispatchEntry(AEffect* e, int32 opcode, int32 index, intptr value, void* ptr,
                                  float opt) {
    try {
        AudioEffect* effect = fromAeffect(e);
        if (!effect)
            return 0;
        // The result is kept in a local because the object may be gone by the time it is returned.
        // The record is a member of that object, so deleting it also ends e, and the host must not
        // use the record after effClose.
        const intptr result = effect->dispatcher(opcode, index, value, ptr, opt);
        if (opcode == effClose)
            delete effect;
        return result;
    } catch (...) {
        return 0;
    }
}

void AudioEffect::processEntry(AEffect*, float**, float**, int32) {
    // The old accumulating call: we only render through the replacing entries.
}

void AudioEffect::processReplacingEntry(AEffect* e, float** inputs, float** outputs, int32 frames) {
    try {
        // Without an object or output buffers nothing is rendered and the buffers stay as they
        // were. The inputs are passed on unchecked, so an override that reads them must allow for
        // null.
        if (AudioEffect* effect = fromAeffect(e); effect && outputs)
            effect->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffect::processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs,
                                              int32 frames) {
    try {
        if (AudioEffect* effect = fromAeffect(e); effect && outputs)
            effect->processDoubleReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffect::setParameterEntry(AEffect* e, int32 index, float value) {
    try {
        if (AudioEffect* effect = fromAeffect(e))
            effect->setParameter(index, value);
    } catch (...) {
    }
}

float AudioEffect::getParameterEntry(AEffect* e, int32 index) {
    try {
        AudioEffect* effect = fromAeffect(e);
        return effect ? effect->getParameter(index) : 0.0f;
    } catch (...) {
        return 0.0f;
    }
}

} // namespace vst
