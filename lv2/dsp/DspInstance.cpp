/*
 * Carries the host's calls to the instrument and reports back to the plug-in's UI. In a block, run
 * settles a program choice made earlier, applies the control ports, takes the UI's messages, plays
 * the MIDI between rendered stretches and last flushes the outbox into the notify port. Renames
 * and file commands leave the block as scheduled atoms, are carried out in work and come back
 * through workResponse. Between the threads stand the atomic flags that displayChanged raises and
 * run picks up.
 */
#include "lv2/dsp/DspInstance.h"

#include "core/CommandTags.h"
#include "lv2/common/Features.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace quillora::lv2 {

namespace {

// What the worker answers the audio thread.
struct WorkResult {
    // The result crosses from the worker to the audio thread as raw bytes, so this struct must
    // stay trivially copyable: no strings, no owning members.
    enum Kind : std::int32_t { renamed, fileCommand } kind;
    std::int32_t command;
    FileOutcome outcome;
};

// The values of program 0 in a newly built bank, which the agreement gets as its starting point.
// Building a whole bank for them is fit for the constructor, not for the audio thread.
std::array<float, kNumParameters> factoryDefaults() {
    const ProgramBank factory;
    std::array<float, kNumParameters> values{};
    for (int i = 0; i < kNumParameters; ++i)
        values[static_cast<std::size_t>(i)] = factory[0].value(i);
    return values;
}

} // namespace

// The order of the members matters: urids comes first, so a missing urid:map throws before the
// instrument is built, and core precedes bankWork, whose constructor already reads the bank's
// names. midi gets its full size here, so that no block has to grow it.
DspInstance::DspInstance(double sampleRate, const LV2_Feature* const* features)
    : urids(requiredMap(features)),
      scheduler(static_cast<const LV2_Worker_Schedule*>(feature(features, LV2_WORKER__schedule))),
      core(*this), bankWork(core), agreement(factoryDefaults()),
      outbox(urids, requiredMap(features)), midi(kMidiPerBlock) {
    lv2_log_logger_init(
        &logger, const_cast<LV2_URID_Map*>(&requiredMap(features)),
        static_cast<LV2_Log_Log*>(const_cast<void*>(feature(features, LV2_LOG__log))));
    core.setSampleRate(static_cast<float>(sampleRate));
}

DspInstance::~DspInstance() = default;

// Stores the pointer and reads nothing through it, as its contents are valid just during run. An
// index that fits no port is ignored. Pointers may be null, and each user below checks for that.
void DspInstance::connectPort(std::uint32_t port, void* data) {
    const int p = static_cast<int>(port);
    if (p == kControlPort)
        control = static_cast<const LV2_Atom_Sequence*>(data);
    else if (p == kNotifyPort)
        notify = static_cast<LV2_Atom_Sequence*>(data);
    else if (p == kLeftPort)
        left = static_cast<float*>(data);
    else if (p == kRightPort)
        right = static_cast<float*>(data);
    else if (isParameterPort(p))
        parameters[static_cast<std::size_t>(p - kFirstParameterPort)] =
            static_cast<const float*>(data);
}

void DspInstance::activate() {
    // Starting selects the current program again, which is no choice of
    // anyone's and changes no state: the ports keep applying as they change.
    // A restore before still has its choice taken at the first block.
    const bool chosenBefore = choiceMade.load();
    const bool changedBefore = stateChanged.load();
    core.start();
    if (!chosenBefore)
        choiceMade.store(false);
    if (!changedBefore)
        stateChanged.store(false);
}

void DspInstance::deactivate() {
    core.stop();
}

// The release store pairs with the exchange in takeChoice: an audio thread that sees the flag also
// sees what the choosing thread wrote before it. During a restore hostChoosing is set, so the
// ports still agree anew but no changed state is reported to the host.
void DspInstance::displayChanged() {
    choiceMade.store(true, std::memory_order_release);
    if (!hostChoosing.load(std::memory_order_relaxed))
        stateChanged.store(true, std::memory_order_relaxed);
}

// ---- the block ----

std::array<float, kNumParameters> DspInstance::portValues() const {
    std::array<float, kNumParameters> values{};
    for (int i = 0; i < kNumParameters; ++i) {
        const float* port = parameters[static_cast<std::size_t>(i)];
        // An unconnected port reports the instrument's own value, so it never differs from the
        // current program.
        values[static_cast<std::size_t>(i)] = port != nullptr ? *port : core.parameter(i);
    }
    return values;
}

std::array<float, kNumParameters> DspInstance::programValues() const {
    std::array<float, kNumParameters> values{};
    for (int i = 0; i < kNumParameters; ++i)
        values[static_cast<std::size_t>(i)] = core.parameter(i);
    return values;
}

void DspInstance::takeChoice() {
    // The flag is cleared before the values are read. A choice that lands in between raises it
    // again and is taken at the next call, where clearing it afterwards would lose that choice.
    if (!choiceMade.exchange(false, std::memory_order_acq_rel))
        return;
    agreement.programChosen(portValues(), programValues());
    outbox.programChanged();
}

void DspInstance::applyPorts() {
    for (int i = 0; i < kNumParameters; ++i) {
        const float* port = parameters[static_cast<std::size_t>(i)];
        if (port == nullptr)
            continue;
        // The agreement decides whether a port's value counts as an edit; without a value the
        // parameter stays as the program has it. This is why run calls takeChoice first: the ports
        // may still hold the values of the program before.
        if (const std::optional<float> value = agreement.portValue(i, *port))
            core.setParameter(i, *value);
    }
}

void DspInstance::schedule(const LV2_Atom* message) {
    // The atom travels whole, header and body, since work reads it again with readMessage. A body
    // of 40 bytes makes 48, as the header takes 8.
    const auto size = static_cast<std::uint32_t>(sizeof(LV2_Atom) + message->size);
    if (scheduler != nullptr &&
        scheduler->schedule_work(scheduler->handle, size, message) == LV2_WORKER_SUCCESS)
        return;
    // No worker, or its queue is full: a file command ends as failed, which
    // our UI shows; a rename is lost, and the name field shows the old name
    // again.
    const Message m = readMessage(urids, message, size);
    if (m.type == MessageType::fileCommand)
        outbox.fileResult(m.command, m.command == kSavePresetEntry || m.command == kSaveBankEntry
                                         ? FileOutcome::saveFailed
                                         : FileOutcome::unreadable);
    else
        outbox.namesChanged();
}

void DspInstance::readMessages(const LV2_Atom_Sequence& sequence) {
    // Our UI's requests act before the block's MIDI, as another thread's
    // requests do in the VST module.
    LV2_ATOM_SEQUENCE_FOREACH(&sequence, event) {
        if (event->body.type != urids.atomObject)
            continue;
        // The size covers the header as well as the body, as readMessage expects. The views in the
        // result point into the host's buffer and must not be kept beyond this block.
        const Message m = readMessage(
            urids, &event->body, static_cast<std::uint32_t>(sizeof(LV2_Atom)) + event->body.size);
        switch (m.type) {
        case MessageType::hello:
            agreement.setUiListening(true);
            outbox.everything();
            break;
        case MessageType::goodbye:
            agreement.setUiListening(false);
            break;
        case MessageType::selectProgram:
            core.setProgram(m.number);
            break;
        case MessageType::rename:
        case MessageType::fileCommand:
            // Renaming and file access lock and may wait, so they go to the worker; the answer
            // arrives in workResponse.
            schedule(&event->body);
            break;
        default:
            break; // the host's own objects, and answers meant for a UI
        }
    }
}

void DspInstance::playAndRender(const LV2_Atom_Sequence* sequence, std::uint32_t frames) {
    std::size_t count = 0;
    if (sequence != nullptr) {
        LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
            // Once the buffer is full the remaining events are skipped, because growing it would
            // allocate on the audio thread.
            if (event->body.type != urids.midiEvent || event->body.size == 0 ||
                count == midi.size())
                continue;
            const auto* bytes = static_cast<const std::uint8_t*>(LV2_ATOM_BODY_CONST(&event->body));
            const std::uint32_t n = event->body.size;
            if (bytes[0] < 0x80 || bytes[0] == 0xF0)
                continue; // running status is not MIDI's way in LV2; SysEx is not ours
            // Events stamped past the block's end act at its last frame.
            const long long last = frames > 0 ? frames - 1 : 0;
            midi[count++] = {std::clamp<long long>(event->time.frames, 0, last), bytes[0],
                             n > 1 ? bytes[1] : std::uint8_t{0},
                             n > 2 ? bytes[2] : std::uint8_t{0}};
        }
    }
    const std::span<const TimedEvent> events(midi.data(), count);
    std::size_t next = 0;
    long long at = 0;
    // Each round hands over the events of one stretch, then renders it, so that what those events
    // change is heard from the right frame on. The body runs at least once, which is what delivers
    // the events of an empty block. With frames left, a stretch must be longer than zero or the
    // loop would not end.
    do {
        // An empty block still hears its events, with nothing rendered.
        const Stretch stretch =
            frames > 0 ? nextStretch(events.subspan(next), at, frames - at) : Stretch{0, count};
        core.beginEventList();
        for (const std::size_t last = next + stretch.taken; next < last; ++next) {
            const TimedEvent& e = events[next];
            // The instrument counts frames from the start of the stretch: with at 32, an event at
            // 40 gets offset 8, and one at 30, already passed, gets 0.
            core.midiEvent(static_cast<std::int32_t>(std::max(e.frame, at) - at), e.status, e.data1,
                           e.data2);
        }
        core.endEventList();
        core.render(left != nullptr ? left + at : nullptr, right != nullptr ? right + at : nullptr,
                    static_cast<std::int32_t>(stretch.frames));
        at += stretch.frames;
    } while (at < static_cast<long long>(frames));
}

void DspInstance::run(std::uint32_t frames) {
    std::uint32_t capacity = 0;
    if (notify != nullptr) {
        // On entry the host has left the port's capacity in atom.size, so it must be read before
        // the header is overwritten. A size of 4096 leaves 4088 here, and anything up to 8 leaves
        // 0 instead of wrapping around.
        capacity = notify->atom.size > sizeof(LV2_Atom) ? notify->atom.size - sizeof(LV2_Atom) : 0;
        notify->atom.type = urids.atomSequence;
        // A size of just the sequence body means no events. The port thus holds a valid, empty
        // sequence even when nothing is flushed; unit 0 says that stamps are in frames.
        notify->atom.size = sizeof(LV2_Atom_Sequence_Body);
        notify->body.unit = 0;
        notify->body.pad = 0;
    }
    takeChoice();
    applyPorts();
    if (control != nullptr)
        readMessages(*control);
    playAndRender(control, frames);
    // A choice made in this block (MIDI, our UI) agrees with the ports as they
    // are now; they apply again from the next change on.
    takeChoice();
    agreement.elapse(frames, core.sampleRate());

    // Taken before the flush, which sends the names that taken returns. The pointer itself serves
    // just to tell that new ones came.
    if (const ProgramNames* fresh = bankWork.names().takeFresh(); fresh != nullptr)
        outbox.namesChanged();
    // Exchange reads and clears in one step, so a change reported by another thread meanwhile
    // waits for the next block and is not lost.
    if (stateChanged.exchange(false, std::memory_order_relaxed))
        outbox.stateChanged();
    if (notify != nullptr && capacity >= sizeof(LV2_Atom_Sequence_Body))
        outbox.flush(*notify, capacity, core.program(), programValues(), bankWork.names().taken(),
                     core.activeVoices());
}

// ---- worker ----

LV2_Worker_Status DspInstance::work(LV2_Worker_Respond_Function respond,
                                    LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                    const void* data) {
    // The same bytes that schedule sent, read anew; the name or path in the result points into
    // data and is used before this call returns.
    const Message m = readMessage(urids, static_cast<const LV2_Atom*>(data), size);
    WorkResult result{WorkResult::renamed, 0, FileOutcome::done};
    if (m.type == MessageType::rename) {
        bankWork.rename(m.number, m.text);
    } else if (m.type == MessageType::fileCommand) {
        result = {WorkResult::fileCommand, m.command,
                  bankWork.fileCommand(m.command, m.number, std::string(m.text))};
    } else {
        return LV2_WORKER_ERR_UNKNOWN;
    }
    return respond(handle, sizeof result, &result);
}

LV2_Worker_Status DspInstance::workResponse(std::uint32_t size, const void* data) {
    if (size != sizeof(WorkResult))
        return LV2_WORKER_ERR_UNKNOWN;
    WorkResult result;
    // Copied out because the host promises no alignment for data.
    std::memcpy(&result, data, sizeof result);
    if (result.kind == WorkResult::fileCommand)
        outbox.fileResult(result.command, result.outcome);
    // A rename or a load changed what the host keeps of us.
    const bool loaded = result.kind == WorkResult::fileCommand &&
                        result.outcome == FileOutcome::done &&
                        (result.command == kLoadPresetEntry || result.command == kLoadBankEntry);
    // Saving a file leaves the bank as it was, and a load that failed is not reported as a change,
    // so neither asks the host to save again.
    if (result.kind == WorkResult::renamed || loaded)
        outbox.stateChanged();
    return LV2_WORKER_SUCCESS;
}

// ---- state ----

LV2_State_Status DspInstance::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
    const BankWork::Saved saved = bankWork.save();
    const std::int32_t program = saved.program;
    const std::uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    // The stored size counts the terminating NUL, as an atom string's does; restore drops it
    // again. If the bank cannot be stored, the program number is not tried.
    const LV2_State_Status bank = store(handle, urids.bankProperty, saved.bankText.c_str(),
                                        saved.bankText.size() + 1, urids.atomString, flags);
    if (bank != LV2_STATE_SUCCESS)
        return bank;
    return store(handle, urids.programProperty, &program, sizeof program, urids.atomInt, flags);
}

void DspInstance::refuseState(const char* why) {
    // The host sets the state's port values after this: they must not edit
    // the current program either, so the ports agree anew at the next block.
    choiceMade.store(true, std::memory_order_release);
    lv2_log_error(&logger,
                  "Quillora: the saved state was not loaded: %s; the bank stays as it was.\n", why);
}

LV2_State_Status DspInstance::restore(LV2_State_Retrieve_Function retrieve,
                                      LV2_State_Handle handle) {
    std::size_t size = 0;
    std::uint32_t type = 0, flags = 0;
    // A whole bank wins over a single preset, which is looked up just when there is no bank.
    // Either needs the program number too: for a preset it is also the slot that is replaced.
    const void* bank = retrieve(handle, urids.bankProperty, &size, &type, &flags);
    const void* preset = nullptr;
    std::size_t presetSize = 0;
    std::uint32_t presetType = 0;
    if (bank == nullptr)
        preset = retrieve(handle, urids.presetProperty, &presetSize, &presetType, &flags);
    if (bank == nullptr && preset == nullptr)
        return LV2_STATE_SUCCESS; // nothing of ours: port values only

    std::size_t programSize = 0;
    std::uint32_t programType = 0;
    const void* programData =
        retrieve(handle, urids.programProperty, &programSize, &programType, &flags);
    long long program = -1;
    if (programData != nullptr && programType == urids.atomInt &&
        programSize == sizeof(std::int32_t)) {
        std::int32_t n;
        // Copied, since the retrieved data need not be aligned. Both integer widths are accepted,
        // so a state may hold the number as Int or as Long; any other type or size counts as
        // missing.
        std::memcpy(&n, programData, sizeof n);
        program = n;
    } else if (programData != nullptr && programType == urids.atomLong &&
               programSize == sizeof(std::int64_t)) {
        std::int64_t n;
        std::memcpy(&n, programData, sizeof n);
        program = n;
    } else {
        refuseState("the current program is missing");
        return LV2_STATE_ERR_NO_PROPERTY;
    }
    // Checked while still a long long. A Long of 4294967296 would typically become 0 once narrowed
    // to int and pass as the first program. With 99 programs, 98 is the last one accepted.
    if (program < 0 || program >= kNumPrograms) {
        refuseState("its program number is out of range");
        return LV2_STATE_ERR_BAD_TYPE;
    }

    const void* text = bank != nullptr ? bank : preset;
    const std::size_t textSize = bank != nullptr ? size : presetSize;
    if ((bank != nullptr ? type : presetType) != urids.atomString) {
        refuseState("it does not hold text");
        return LV2_STATE_ERR_BAD_TYPE;
    }
    const auto* chars = static_cast<const char*>(text);
    // Ends at the first NUL or at the stored size, whichever comes first, so text without a
    // terminator is not read past its end.
    const std::string_view body(chars, strnlen(chars, textSize));
    // Set around the restore because selecting the program reaches displayChanged, which looks at
    // this flag to tell the host's choice from one made in the plug-in.
    hostChoosing.store(true);
    const std::optional<std::string_view> refused =
        bank != nullptr ? bankWork.restoreBank(body, static_cast<int>(program))
                        : bankWork.restorePreset(body, static_cast<int>(program));
    hostChoosing.store(false);
    if (refused) {
        // The reason is a view, which need not end in NUL; the string gives the log's format the
        // terminated text it needs.
        refuseState(std::string(*refused).c_str());
        return LV2_STATE_ERR_UNKNOWN;
    }
    return LV2_STATE_SUCCESS;
}

} // namespace quillora::lv2
