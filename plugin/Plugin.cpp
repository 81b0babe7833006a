#include "plugin/Plugin.h"

#include "core/ParameterText.h"
#include "editor/Editor.h"
#include "engine/Limits.h"
#include "plugin/CreateEditor.h"
#include "vst/TextCopy.h"

#include <cstring>
#include <span>

namespace quillora {

using vst::int32;

namespace {

constexpr std::string_view kEffectName = "Quillora";
constexpr std::string_view kVendor = "Harrowmere";
constexpr std::string_view kProduct = "Quillora";

} // namespace

Plugin::Plugin(vst::HostCallback audioMaster)
    : PluginBase(audioMaster, kNumPrograms, kNumParameters) {
    setNumInputs(0);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    isSynth();
    canDoubleReplacing();
    // The engine and the bank are set up by the instrument's construction;
    // program 0 is current. The engine starts only through the start hook.
    try {
        ownedEditor = createEditor(editorControl, *this);
    } catch (...) {
        ownedEditor.reset();
    }
    setEditor(ownedEditor.get());
}

Plugin::~Plugin() {
    setEditor(nullptr);
}

// ---- programs ----

void Plugin::setProgram(int32 number) {
    instrument.setProgram(number);
}

void Plugin::nextProgram() {
    setProgram(getProgram() + 1);
}

void Plugin::previousProgram() {
    setProgram(getProgram() - 1);
}

void Plugin::setProgramName(const char* name) {
    instrument.setProgramName(vst::boundedText(name, kProgramNameBytes));
}

void Plugin::getProgramName(char* name) {
    vst::copyText(name, programs()[getProgram()].name(), kProgramNameBytes);
}

bool Plugin::getProgramNameIndexed(int32 /*category*/, int32 index, char* text) {
    if (index < 0 || index >= kNumPrograms)
        return false;
    vst::copyText(text, programs()[index].name(), kProgramNameBytes);
    return true;
}

// ---- parameters and commands ----

void Plugin::setParameter(int32 index, float value) {
    instrument.setParameter(index, value); // ends in the push
}

void Plugin::pushToEditor() {
    if (editor == nullptr)
        return;
    // Another thread may select a program while this one pushes; if the
    // editor's idle took that selection in between, the old values would land
    // last and stay on the knobs. So the push ends with the program current
    // after it (a few rounds at most: each needs a fresh selection).
    for (int round = 0; round < 4; ++round) {
        const int32 number = getProgram();
        const Program& program = programs()[number];
        for (int32 i = 0; i < kNumParameters; ++i)
            editor->setParameter(i, program.value(i));
        if (getProgram() == number)
            return;
    }
}

float Plugin::getParameter(int32 index) {
    return instrument.parameter(index);
}

void Plugin::getParameterLabel(int32 /*index*/, char* label) {
    vst::copyText(label, "", vst::kVstMaxParamStrLen);
}

void Plugin::getParameterDisplay(int32 index, char* text) {
    // Several texts need 10 characters ("Trem 100.0", "32 voices"), two more
    // than the customary 8. Hosts hand out far larger buffers for this request
    // in practice, so the whole text goes out, but never more than 10
    // characters and the terminator: huge values are cut, not spilled.
    if (text != nullptr && isParameterIndex(index))
        parameterValueText(index, currentProgram().value(index),
                           std::span<char>(text, kParameterTextChars + 1));
}

void Plugin::getParameterName(int32 index, char* text) {
    if (isParameterIndex(index))
        vst::copyText(text, parameterName(index), kParameterNameChars);
}

bool Plugin::canParameterBeAutomated(int32 index) {
    return isParameterIndex(index);
}

// ---- audio ----

int32 Plugin::processEvents(vst::VstEvents* events) {
    if (events == nullptr)
        return 0;
    instrument.beginEventList();
    for (int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = events->events[i];
        if (event == nullptr || event->type != vst::kVstMidiType)
            continue; // SysEx and every other kind
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        instrument.midiEvent(midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                             static_cast<std::uint8_t>(midi->midiData[1]),
                             static_cast<std::uint8_t>(midi->midiData[2]));
    }
    instrument.endEventList();
    return 1;
}

void Plugin::processReplacing(float** /*inputs*/, float** outputs, int32 frames) {
    instrument.render(outputs ? outputs[0] : nullptr, outputs ? outputs[1] : nullptr, frames);
}

void Plugin::processDoubleReplacing(double** /*inputs*/, double** outputs, int32 frames) {
    instrument.render(outputs ? outputs[0] : nullptr, outputs ? outputs[1] : nullptr, frames);
}

void Plugin::update() {
    instrument.update();
}

void Plugin::playNote(int32 key, int32 velocity) {
    instrument.playNote(key, velocity);
}

int32 Plugin::getActiveVoices() {
    return instrument.activeVoices();
}

// ---- life cycle ----

void Plugin::reset() {
    instrument.reset();
}

void Plugin::setSampleRate(float rate) {
    PluginBase::setSampleRate(rate);
    instrument.setSampleRate(rate);
}

void Plugin::start() {
    instrument.start();
}

void Plugin::stop() {
    instrument.stop();
}

bool Plugin::finishProgramChange() {
    instrument.finishProgramChange();
    return true;
}

// ---- identity ----

bool Plugin::getOutputProperties(int32 index, vst::VstPinProperties* properties) {
    if (index < 0 || index > 1)
        return false;
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    return true;
}

bool Plugin::getEffectName(char* name) {
    vst::copyText(name, kEffectName, vst::kVstMaxEffectNameLen);
    return true;
}

bool Plugin::getVendorString(char* text) {
    vst::copyText(text, kVendor, vst::kVstMaxVendorStrLen);
    return true;
}

bool Plugin::getProductString(char* text) {
    vst::copyText(text, kProduct, vst::kVstMaxProductStrLen);
    return true;
}

vst::intptr Plugin::canDo(const char* text) {
    if (text == nullptr)
        return 0;
    return std::strcmp(text, "receiveVstEvents") == 0 ||
                   std::strcmp(text, "receiveVstMidiEvent") == 0
               ? 1
               : 0;
}

bool Plugin::getSpeakerArrangement(void** input, void** output) {
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

} // namespace quillora
