/*
 * Answers the extended requests of the interface on top of the basic ones. The base class's static
 * entry calls the virtual dispatcher, so a request arrives here first; known opcodes become one
 * typed virtual call each, with missing buffers answered by 0 and bool results turned into 1 or 0,
 * and the rest go down to AudioEffect. Key requests are first put back together into one
 * VstKeyCode and then offered to the editor. The display and edit calls run the other way, through
 * callHost.
 */
#include "vst/AudioEffectX.h"

namespace vst {

AudioEffectX::AudioEffectX(HostCallback audioMaster, int32 numPrograms, int32 numParams)
    : AudioEffect(audioMaster, numPrograms, numParams) {}

// Derived from the flag at the time of the call, so a plug-in that called isSynth in its
// constructor needs no override.
int32 AudioEffectX::getPlugCategory() {
    return (cEffect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

// Returns 1 only when an editor exists and used the key; 0 leaves the key to the host.
int32 AudioEffectX::onKeyDown(VstKeyCode& key) {
    return editor && editor->onKeyDown(key) ? 1 : 0;
}

int32 AudioEffectX::onKeyUp(VstKeyCode& key) {
    return editor && editor->onKeyUp(key) ? 1 : 0;
}

int32 AudioEffectX::setEditKnobMode(int32 mode) {
    return editor && editor->setKnobMode(mode) ? 1 : 0;
}

bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

// Opens an edit gesture, such as a knob being grabbed. It needs a matching endEdit with the same
// index, with the setParameterAutomated calls in between, so that hosts can treat the movement as
// one.
bool AudioEffectX::beginEdit(int32 index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(int32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

namespace {

// The key of effEditKeyDown and effEditKeyUp, spread over three arguments.
VstKeyCode keyCode(int32 index, intptr value, float opt) {
    // A float outside 0..255 cannot be converted to a byte safely.
    const auto modifiers = static_cast<unsigned char>(opt >= 0.0f && opt < 256.0f ? opt : 0.0f);
    // The order follows the fields of VstKeyCode. Only the low byte of value is kept, which is
    // enough, as the highest VirtualKey is 57. Modifiers are cut to a whole number, and NaN fails
    // the range test above and gives 0.
    return {index, static_cast<unsigned char>(value), modifiers};
}

} // namespace

intptr AudioEffectX::dispatcher(int32 opcode, int32 index, intptr value, void* ptr, float opt) {
    auto* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effProcessEvents:
        return ptr ? processEvents(static_cast<VstEvents*>(ptr)) : 0;
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
        // Here value carries the category and index the program, while the method takes the
        // category first.
        return text && getProgramNameIndexed(limitToInt32(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return ptr && getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return ptr && getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName:
        return text && getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return text && getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return text && getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        // The answer is passed on unchanged, not reduced to 0 or 1, because canDo may also return
        // -1 for a definite no; 0 means unknown.
        return text ? canDo(text) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown: {
        // A local copy, since the handlers take a reference; changes they make to the key do not
        // reach the host.
        VstKeyCode key = keyCode(index, value, opt);
        return onKeyDown(key);
    }
    case effEditKeyUp: {
        VstKeyCode key = keyCode(index, value, opt);
        return onKeyUp(key);
    }
    case effSetEditKnobMode:
        return setEditKnobMode(limitToInt32(value));
    case effGetCurrentMidiProgram:
        return getCurrentMidiProgram(index, ptr);
    case effBeginSetProgram:
        return beginSetProgram() ? 1 : 0;
    case effEndSetProgram:
        return endSetProgram() ? 1 : 0;
    case effGetSpeakerArrangement:
        // Two addresses have to fit into one request, so the input one travels as an integer in
        // value and the output one in ptr. The cast back works because intptr is as wide as a
        // pointer.
        return getSpeakerArrangement(reinterpret_cast<void**>(value), static_cast<void**>(ptr)) ? 1
                                                                                                : 0;
    case effSetTotalSampleToProcess:
        return setTotalSampleToProcess(value);
    default:
        // The qualified name is needed: a plain call would come back to this override and recurse
        // without end. Opcodes unknown there too end in 0.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

} // namespace vst
