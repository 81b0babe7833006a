#include "plugin/Plugin.h"

#include "editor/Editor.h"
#include "plugin/CreateEditor.h"
#include "core/ParameterText.h"
#include "vst/TextCopy.h"

#include <cmath>
#include <cstring>
#include <span>

namespace quillora {

using vst::int32;

namespace {

constexpr std::string_view kEffectName = "Quillora";
constexpr std::string_view kVendor = "Harrowmere";
constexpr std::string_view kProduct = "Quillora";

bool isParameter(int32 index) {
    return index >= 0 && index < kNumParameters;
}

} // namespace

Plugin::Plugin(vst::HostCallback audioMaster)
    : PluginBase(audioMaster, kNumPrograms, kNumParameters) {
    setNumInputs(0);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    isSynth();
    canDoubleReplacing();
    // The engine and the bank are set up by their members' construction;
    // curProgram stays 0. The engine starts only through the start hook.
    try {
        ownedEditor = createEditor(*this);
    } catch (...) {
        ownedEditor.reset();
    }
    setEditor(ownedEditor.get());
}

Plugin::~Plugin() {
    setEditor(nullptr);
}

// ---- programs ----

void Plugin::selectProgram(int32 number) {
    curProgram.store(number, std::memory_order_relaxed);
    reset();
}

void Plugin::setProgram(int32 number) {
    curProgram.store(wrapProgramNumber(number), std::memory_order_relaxed);
    callRequestHook(EngineRequest::selection);
    requests.requestReset();
    updateDisplay();
}

void Plugin::nextProgram() {
    setProgram(getProgram() + 1);
}

void Plugin::previousProgram() {
    setProgram(getProgram() - 1);
}

void Plugin::setProgramName(const char* name) {
    bank[getProgram()].setName(vst::boundedText(name, kProgramNameBytes));
    callRequestHook(EngineRequest::rename);
}

void Plugin::getProgramName(char* name) {
    vst::copyText(name, bank[getProgram()].name(), kProgramNameBytes);
}

bool Plugin::getProgramNameIndexed(int32 /*category*/, int32 index, char* text) {
    if (index < 0 || index >= kNumPrograms)
        return false;
    vst::copyText(text, bank[index].name(), kProgramNameBytes);
    return true;
}

// ---- parameters and commands ----

void Plugin::setParameter(int32 index, float value) {
    if (isParameter(index))
        bank[getProgram()].setValue(index, value);
    else
        runCommand(index, value);
    pushToEditor();
}

void Plugin::runCommand(int32 index, float value) {
    switch (index) {
    case kProgramNameTag:
        renameFromEditor();
        break;
    case kNextProgramTag:
        if (value != 0.0f) // NaN steps as well
            nextProgram();
        break;
    case kPrevProgramTag:
        if (value != 0.0f)
            previousProgram();
        break;
    case kPresetMenuTag:
        runMenuCommand(value);
        break;
    default:
        break; // the splash tag and every other index carry no command
    }
}

void Plugin::runMenuCommand(float value) {
    const double n = std::trunc(static_cast<double>(value));
    // NaN and values beyond 32-bit integers name no menu entry: ignored.
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        return;
    const auto entry = static_cast<long long>(n);
    if (entry >= kSavePresetEntry && entry <= kLoadBankEntry) {
        // A load that read its file brings the values into a fresh engine
        // and to the host: Load Preset re-selects the slot, Load Bank program 0.
        if (runFileCommand(static_cast<int>(entry)))
            setProgram(entry == kLoadPresetEntry ? getProgram() : 0);
        return;
    }
    const long long program = entry - kFirstProgramMenuEntry;
    setProgram(program < 0 ? -1
                           : (program > kNumPrograms ? kNumPrograms : static_cast<int32>(program)));
}

void Plugin::renameFromEditor() {
    // The new name is the text of the open editor's program-name field.
    if (!ownedEditor)
        return;
    const std::optional<std::string> text = ownedEditor->programNameText();
    if (!text)
        return;
    setProgramName(text->c_str());
    updateDisplay();
}

bool Plugin::runFileCommand(int entry) {
    // Save and load show dialogs owned by the editor's window, so they are
    // the editor's operations; the loads answer true after reading a file.
    if (!ownedEditor)
        return false;
    switch (entry) {
    case kSavePresetEntry:
        ownedEditor->savePreset(getProgram());
        return false;
    case kLoadPresetEntry:
        return ownedEditor->loadPreset(getProgram());
    case kSaveBankEntry:
        ownedEditor->saveBank();
        return false;
    default:
        return ownedEditor->loadBank();
    }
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
    return isParameter(index) ? currentProgram().value(index) : 0.0f;
}

void Plugin::getParameterLabel(int32 /*index*/, char* label) {
    vst::copyText(label, "", vst::kVstMaxParamStrLen);
}

void Plugin::getParameterDisplay(int32 index, char* text) {
    // Several texts need 10 characters ("Trem 100.0", "32 voices"), two more
    // than the customary 8. Hosts hand out far larger buffers for this request
    // in practice, so the whole text goes out, but never more than 10
    // characters and the terminator: huge values are cut, not spilled.
    if (text != nullptr && isParameter(index))
        parameterValueText(index, currentProgram().value(index),
                           std::span<char>(text, kParameterTextChars + 1));
}

void Plugin::getParameterName(int32 index, char* text) {
    if (isParameter(index))
        vst::copyText(text, parameterName(index), kParameterNameChars);
}

bool Plugin::canParameterBeAutomated(int32 index) {
    return isParameter(index);
}

// ---- audio ----

int32 Plugin::processEvents(vst::VstEvents* events) {
    if (events == nullptr)
        return 0;
    int selections = 0; // each one tells the host once, after the list
    applyRequests(false);
    engine.beginEventList();
    for (int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = events->events[i];
        if (event == nullptr || event->type != vst::kVstMidiType)
            continue; // SysEx and every other kind
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const int program =
            engine.handleMidiEvent(midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[0]),
                                   static_cast<std::uint8_t>(midi->midiData[1]),
                                   static_cast<std::uint8_t>(midi->midiData[2]), currentProgram());
        if (program != kNoProgramChange) {
            selectProgram(wrapProgramNumber(program));
            ++selections;
        }
    }
    for (; selections > 0; --selections)
        updateDisplay();
    return 1;
}

template <typename Sample>
void Plugin::render(Sample** outputs, int32 frames) {
    applyRequests(true);
    update();
    Sample* left = outputs ? outputs[0] : nullptr;
    Sample* right = outputs ? outputs[1] : nullptr;
    if (left == nullptr || right == nullptr)
        frames = 0;
    engine.render(currentProgram(), left, right, frames);
}

void Plugin::processReplacing(float** /*inputs*/, float** outputs, int32 frames) {
    render(outputs, frames);
}

void Plugin::processDoubleReplacing(double** /*inputs*/, double** outputs, int32 frames) {
    render(outputs, frames);
}

void Plugin::update() {
    engine.update(currentProgram(), getSampleRate());
}

void Plugin::playNote(int32 key, int32 velocity) {
    engine.playNote(key, velocity, currentProgram());
}

int32 Plugin::getActiveVoices() {
    // A reset handed over but not yet carried out has silenced every voice.
    return requests.resetPending() ? 0 : engine.getActiveVoices();
}

// ---- life cycle ----

void Plugin::reset() {
    engine.reset();
}

void Plugin::applyRequests(bool keepQueuedEvents) {
    const EngineRequests::Taken taken = requests.take();
    if (taken.stop)
        engine.stopSmoothers();
    if (taken.start)
        engine.startSmoothers(taken.sampleRate);
    if (!taken.reset)
        return;
    if (keepQueuedEvents)
        engine.resetKeepingQueuedEvents();
    else
        reset();
}

void Plugin::setSampleRate(float rate) {
    PluginBase::setSampleRate(rate);
    callRequestHook(EngineRequest::sampleRate);
}

void Plugin::start() {
    callRequestHook(EngineRequest::start);
    requests.requestStart(getSampleRate());
    setProgram(getProgram());
}

void Plugin::stop() {
    callRequestHook(EngineRequest::stop);
    requests.requestStop();
}

bool Plugin::finishProgramChange() {
    callRequestHook(EngineRequest::selection);
    requests.requestReset();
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
