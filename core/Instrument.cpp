#include "core/Instrument.h"

#include "core/Commands.h"
#include "engine/FloatModes.h"
#include "engine/Limits.h"
#include "presets/FileCommands.h"

#include <optional>
#include <string>

namespace quillora {

namespace {

// Marks the calling thread as inside an audio call for its scope.
class AudioCallScope {
public:
    explicit AudioCallScope(std::atomic<std::thread::id>& thread) : thread(thread) {
        thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ~AudioCallScope() { thread.store(std::thread::id{}, std::memory_order_relaxed); }
    AudioCallScope(const AudioCallScope&) = delete;
    AudioCallScope& operator=(const AudioCallScope&) = delete;

private:
    std::atomic<std::thread::id>& thread;
};

} // namespace

Instrument::Instrument(InstrumentShell& s, InstrumentSteps* shellSteps)
    : shell(s), steps(shellSteps != nullptr ? *shellSteps : ownSteps) {}

// ---- programs ----

void Instrument::selectProgram(int number) {
    current.store(number, std::memory_order_relaxed);
    steps.reset();
}

void Instrument::setProgram(int number) {
    current.store(wrapProgramNumber(number), std::memory_order_relaxed);
    callRequestHook(EngineRequest::selection);
    requests.requestReset();
    shell.displayChanged();
}

void Instrument::setProgramName(std::string_view name) {
    bank[program()].setName(name);
    callRequestHook(EngineRequest::rename);
}

// ---- parameters and commands ----

void Instrument::setParameter(int index, float value) {
    const Command command = decodeCommand(index, value);
    switch (command.kind) {
    case Command::Kind::setValue:
        bank[program()].setValue(index, value);
        break;
    case Command::Kind::rename:
        renameCommand();
        break;
    case Command::Kind::nextProgram:
        steps.nextProgram();
        break;
    case Command::Kind::previousProgram:
        steps.previousProgram();
        break;
    case Command::Kind::fileCommand:
        fileCommand(command.number);
        break;
    case Command::Kind::selectProgram:
        steps.setProgram(command.number);
        break;
    case Command::Kind::none:
        break;
    }
    shell.parametersChanged();
}

float Instrument::parameter(int index) const {
    return isParameterIndex(index) ? currentProgram().value(index) : 0.0f;
}

void Instrument::renameCommand() {
    // The name field is the editor's, read on its UI thread: from inside an
    // audio call the rename waits for the editor's idle.
    if (view == nullptr)
        return;
    if (insideAudioCall())
        deferredRename.store(true, std::memory_order_relaxed);
    else
        renameFromEditor();
}

void Instrument::renameFromEditor() {
    // The new name is the text of the open editor's program-name field, up
    // to its first zero byte as for any host text.
    const std::optional<std::string> text = view->programNameText();
    if (!text)
        return;
    setProgramName(std::string_view(text->c_str()));
    shell.displayChanged();
}

void Instrument::fileCommand(int entry) {
    // The commands show modal dialogs owned by the editor's window; from
    // inside an audio call that would stop the audio, so they wait for the
    // editor's idle on the UI thread.
    if (view == nullptr)
        return;
    if (insideAudioCall())
        deferredFileCommand.store(entry, std::memory_order_relaxed);
    else
        runFileCommand(entry);
}

void Instrument::runDeferredCommands() {
    const bool rename = deferredRename.exchange(false, std::memory_order_relaxed);
    const int entry = deferredFileCommand.exchange(-1, std::memory_order_relaxed);
    if ((!rename && entry < 0) || view == nullptr)
        return;
    if (rename)
        renameFromEditor();
    if (entry >= 0)
        runFileCommand(entry);
    shell.parametersChanged();
}

void Instrument::runFileCommand(int entry) {
    // The dialogs are the editor's; the work is on this bank, for the
    // program current as the command runs.
    class Work : public FileCommandWork {
    public:
        Work(Instrument& instrument, int slot) : instrument(instrument), slot(slot) {}
        bool save(FileCommand command, const std::filesystem::path& path) override {
            return command == FileCommand::savePreset ? instrument.savePresetFile(slot, path)
                                                      : instrument.saveBankFile(path);
        }
        FileReadResult load(FileCommand command, const std::filesystem::path& path) override {
            return command == FileCommand::loadPreset ? instrument.loadPresetFile(slot, path)
                                                      : instrument.loadBankFile(path);
        }

    private:
        Instrument& instrument;
        int slot;
    } work(*this, program());
    quillora::runFileCommand(view->fileDialogs(), view->dialogOwner(), fileCommandOf(entry), work);
}

// A load that read its file brings the values into a fresh engine and to the
// host through the selection.
FileReadResult Instrument::loadPresetFile(int slot, const std::filesystem::path& path) {
    const FileReadResult result = readPresetFile(path, bank[slot]);
    if (result == FileReadResult::ok)
        steps.setProgram(program());
    return result;
}

FileReadResult Instrument::loadBankFile(const std::filesystem::path& path) {
    const FileReadResult result = readBankFile(path, bank.all());
    if (result == FileReadResult::ok)
        steps.setProgram(0);
    return result;
}

bool Instrument::savePresetFile(int slot, const std::filesystem::path& path) const {
    return writePresetFile(path, bank[slot]);
}

bool Instrument::saveBankFile(const std::filesystem::path& path) const {
    return writeBankFile(path, bank.all());
}

// ---- audio ----

void Instrument::beginEventList() {
    const DefaultFloatModes modes;
    audioCallThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    listSelections = 0;
    applyRequests(false);
    engine.beginEventList();
}

void Instrument::midiEvent(std::int32_t deltaFrames, std::uint8_t status, std::uint8_t data1,
                           std::uint8_t data2) {
    const int number = engine.handleMidiEvent(deltaFrames, status, data1, data2, currentProgram());
    if (number != kNoProgramChange) {
        selectProgram(wrapProgramNumber(number));
        ++listSelections;
    }
}

void Instrument::endEventList() {
    // Each selection tells the shell once, after the list; a host that
    // answers with a command is still inside the audio call.
    for (; listSelections > 0; --listSelections)
        shell.displayChanged();
    audioCallThread.store(std::thread::id{}, std::memory_order_relaxed);
}

template <typename Sample>
void Instrument::renderBlock(Sample* left, Sample* right, std::int32_t frames) {
    // The host's modes (say, subnormals flushed) would give another sound.
    const DefaultFloatModes modes;
    const AudioCallScope scope(audioCallThread);
    applyRequests(true);
    steps.update();
    if (left == nullptr || right == nullptr)
        frames = 0;
    engine.render(currentProgram(), left, right, frames);
}

void Instrument::render(float* left, float* right, std::int32_t frames) {
    renderBlock(left, right, frames);
}

void Instrument::render(double* left, double* right, std::int32_t frames) {
    renderBlock(left, right, frames);
}

void Instrument::update() {
    engine.update(currentProgram(), sampleRate());
}

void Instrument::playNote(int key, int velocity) {
    engine.playNote(key, velocity, currentProgram());
}

void Instrument::reset() {
    engine.reset();
}

int Instrument::activeVoices() const {
    // A reset handed over but not yet carried out has silenced every voice.
    return requests.resetPending() ? 0 : engine.getActiveVoices();
}

void Instrument::applyRequests(bool keepQueuedEvents) {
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
        steps.reset();
}

// ---- life cycle ----

void Instrument::setSampleRate(float sampleRate) {
    rate.store(sampleRate, std::memory_order_relaxed);
    callRequestHook(EngineRequest::sampleRate);
}

void Instrument::start() {
    callRequestHook(EngineRequest::start);
    requests.requestStart(sampleRate());
    steps.setProgram(program());
}

void Instrument::stop() {
    callRequestHook(EngineRequest::stop);
    requests.requestStop();
}

void Instrument::finishProgramChange() {
    callRequestHook(EngineRequest::selection);
    requests.requestReset();
}

} // namespace quillora
