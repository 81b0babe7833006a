// The VST 2.4 binary interface as hosts see it: records, opcodes, flags and the
// calling signatures, written from the published numbers and layouts. Portable:
// plain C layout, no platform headers. The plug-in, the test hosts and the
// offline renderer all speak through this file only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

using int16 = std::int16_t;
using int32 = std::int32_t;
using intptr = std::intptr_t;

// Declared ahead because the function types below take a pointer to the record, while the record
// itself contains those function types.
struct AEffect;

using HostCallback = intptr (*)(AEffect* effect, int32 opcode, int32 index, intptr value, void* ptr,
                                float opt);
using DispatcherProc = HostCallback;
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32 frames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   int32 frames);
using SetParameterProc = void (*)(AEffect* effect, int32 index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32 index);

// Hosts check this value to recognise a valid record. It is spelled as a number because the value
// of a four-character literal depends on the compiler.
inline constexpr int32 kEffectMagic = 0x56737450; // 'VstP'
inline constexpr int32 kVstVersion = 2400;

// The record shared by host and plug-in. Both sides access it by fixed offsets, possibly built by
// different compilers, so the order, types and sizes of the fields must not change and nothing
// virtual may be added.
struct AEffect {
    int32 magic;
    // A pointer needs 8-byte alignment, so four bytes of padding follow magic and this starts at
    // 8.
    DispatcherProc dispatcher;
    ProcessProc process; // old accumulating call
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    int32 numPrograms;
    int32 numParams;
    int32 numInputs;
    int32 numOutputs;
    int32 flags;
    // Flags end at 60, and alignment moves this to 64. The two reserved fields belong to the host.
    intptr resvd1;
    intptr resvd2;
    // The plug-in's latency in sample frames, which hosts use to line up its output with other
    // tracks.
    int32 initialDelay;
    int32 realQualities;
    int32 offQualities;
    float ioRatio;
    // For the plug-in's own use: AudioEffect keeps its this pointer here and fromAeffect reads it
    // back.
    void* object;
    void* user;
    // Hosts tell plug-ins apart by this number and find them again with it when loading a project,
    // so it must stay the same once projects use it.
    int32 uniqueID;
    int32 version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    // Fills the record up to its fixed size: 136 + 56 = 192 bytes.
    char future[56];
};

// The offsets below include 8-byte pointers and their padding, so a 32-bit build stops here with a
// clear message.
static_assert(sizeof(void*) == 8, "the layout below is the x86-64 one");
static_assert(offsetof(AEffect, magic) == 0);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, resvd2) == 72);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, realQualities) == 84);
static_assert(offsetof(AEffect, offQualities) == 88);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
// Catches a change to the length of the last field, which the offset checks cannot see.
static_assert(sizeof(AEffect) == 192);

// Each value is a single bit, so they combine with |. A synth that renders through
// processReplacing has 16 + 256 = 272.
enum EffectFlags : int32 {
    effFlagsHasEditor = 1,
    effFlagsCanReplacing = 16,
    effFlagsProgramChunks = 32,
    effFlagsIsSynth = 256,
    effFlagsNoSoundInStop = 512,
    effFlagsCanDoubleReplacing = 4096,
};

// Requests from host to plug-in.
enum EffectOpcode : int32 {
    // The numbers are part of the interface. Each is written out so that adding or removing an
    // entry cannot shift the others, and gaps such as 16 to 18 must stay gaps.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Requests from plug-in to host.
enum HostOpcode : int32 {
    // Sent by setParameterAutomated with the parameter in index and its new value in opt.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterGetTime = 7,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// The type field of an event holds one of these and decides which record the pointer really refers
// to.
inline constexpr int32 kVstMidiType = 1;
inline constexpr int32 kVstSysExType = 6;

// The common shape of events. Its first four fields match those of VstMidiEvent, so a reader looks
// at type first and only then casts to the specific record.
struct VstEvent {
    int32 type;
    int32 byteSize;
    // Offset in sample frames from the start of the block that is rendered next.
    int32 deltaFrames;
    int32 flags;
    char data[16];
};
static_assert(sizeof(VstEvent) == 32);

struct VstMidiEvent {
    int32 type;
    int32 byteSize;
    int32 deltaFrames;
    int32 flags;
    int32 noteLength;
    int32 noteOffset;
    // The raw message, status byte first. Char is signed on x86-64 compilers by default, so a
    // status of 0x90 reads as -112 and needs a cast to unsigned char before comparing.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
// Must equal the size of VstEvent: the 16 bytes after flags are 4 + 4 for the note fields, 4 for
// the message and 4 single bytes.
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);

// Declared with two entries; hosts allocate it longer.
struct VstEvents {
    // Loops must go by this count and not by the declared array length.
    int32 numEvents;
    intptr reserved;
    // Pointers to the events, not the events themselves. A list of n takes 16 + 8n bytes, so five
    // events need 56.
    VstEvent* events[2];
};
static_assert(offsetof(VstEvents, events) == 16);

// Top comes before left, unlike the Windows RECT, so the two cannot be cast to each other. Width
// is right - left and height is bottom - top.
struct ERect {
    int16 top;
    int16 left;
    int16 bottom;
    int16 right;
};
static_assert(sizeof(ERect) == 8);

// Bits that combine: an active pin that starts a stereo pair has 1 + 2 = 3.
enum PinFlags : int32 {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
};

// Memory of the host that the plug-in fills in. The texts include their terminator, leaving 63
// characters for label and 7 for shortLabel.
struct VstPinProperties {
    char label[64];
    int32 flags;
    int32 arrangementType;
    char shortLabel[8];
    char future[48];
};
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(sizeof(VstPinProperties) == 128);

enum PlugCategory : int32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Virtual keys of effEditKeyDown / effEditKeyUp (the value argument).
enum VirtualKey : int32 {
    // The entries below count up from here, so Tab is 2 and Escape 6. Inserting one would shift
    // all that follow up to the end.
    VKEY_BACK = 1,
    VKEY_TAB,
    VKEY_CLEAR,
    VKEY_RETURN,
    VKEY_PAUSE,
    VKEY_ESCAPE,
    VKEY_SPACE,
    VKEY_NEXT,
    VKEY_END,
    VKEY_HOME,
    VKEY_LEFT,
    VKEY_UP,
    VKEY_RIGHT,
    VKEY_DOWN,
    VKEY_PAGEUP,
    VKEY_PAGEDOWN,
    VKEY_SELECT,
    VKEY_PRINT,
    VKEY_ENTER,
    VKEY_SNAPSHOT,
    VKEY_INSERT,
    VKEY_DELETE,
    VKEY_HELP,
    VKEY_NUMPAD0,
    // Digits 1 to 8 have no names of their own; digit d is VKEY_NUMPAD0 + d, so 5 is 29. Setting
    // this to 33 makes the next entry 34.
    VKEY_NUMPAD9 = VKEY_NUMPAD0 + 9,
    VKEY_MULTIPLY,
    VKEY_ADD,
    VKEY_SEPARATOR,
    VKEY_SUBTRACT,
    VKEY_DECIMAL,
    VKEY_DIVIDE,
    VKEY_F1,
    // F2 to F11 are reached the same way: F5 is VKEY_F1 + 4 = 44, and counting goes on from 51.
    VKEY_F12 = VKEY_F1 + 11,
    VKEY_NUMLOCK,
    VKEY_SCROLL,
    VKEY_SHIFT,
    VKEY_CONTROL,
    VKEY_ALT,
    VKEY_EQUALS,
};
// Pins the start and end of the counted runs, so an entry added or lost in between breaks the
// build instead of changing key codes.
static_assert(VKEY_NUMPAD0 == 24 && VKEY_MULTIPLY == 34 && VKEY_F1 == 40 && VKEY_EQUALS == 57);

// Modifier bits of the same requests (the opt argument).
enum KeyModifier : int32 {
    // Bits again, though they arrive as a float: Shift and Ctrl on a PC come as 5.0, which keyCode
    // turns back into the byte 5.
    MODIFIER_SHIFT = 1,
    MODIFIER_ALTERNATE = 2,
    MODIFIER_COMMAND = 4, // Ctrl on PC
    MODIFIER_CONTROL = 8, // Mac control
};

// Sent in the value argument of effSetEditKnobMode and passed on to the editor's setKnobMode.
enum KnobMode : int32 {
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

} // namespace vst
