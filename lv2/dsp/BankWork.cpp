/*
 * Changes, saves and replaces the bank for threads other than the audio thread. Jobs take the
 * lock, work on the instrument's programs and, where names may have changed, publish a full copy
 * of them to the mailbox before letting go. The restores parse into a scratch copy first and lock
 * just to copy it over, so a refused text leaves the bank as it was. They select the program last,
 * when its new values are in place.
 */
#include "lv2/dsp/BankWork.h"

#include "core/CommandTags.h"
#include "lv2/dsp/StateText.h"

#include <memory>
#include <utility>

namespace quillora::lv2 {

namespace {

FileOutcome outcomeOf(FileReadResult result) {
    switch (result) {
    case FileReadResult::ok:
        return FileOutcome::done;
    case FileReadResult::wrongHeader:
        return FileOutcome::wrongHeader;
    case FileReadResult::unreadable:
        break;
    }
    return FileOutcome::unreadable;
}

} // namespace

BankWork::BankWork(Instrument& i) : instrument(i), mailbox(namesOf(i.programs().all())) {}

void BankWork::publishNames() {
    mailbox.publish(namesOf(instrument.programs().all()));
}

void BankWork::rename(int program, std::string_view name) {
    const std::lock_guard guard(lock);
    // The name ends at its first NUL; without one, find gives npos and substr keeps the whole
    // text.
    instrument.programs()[program].setName(name.substr(0, name.find('\0')));
    publishNames();
}

FileOutcome BankWork::fileCommand(int command, int program, const std::filesystem::path& path) {
    // Held through the file access as well, so a rename, a state save or a restore's copy waits
    // until the command has ended.
    std::unique_lock guard(lock);
    switch (command) {
    case kSavePresetEntry:
        return instrument.savePresetFile(program, path) ? FileOutcome::done
                                                        : FileOutcome::saveFailed;
    case kSaveBankEntry:
        return instrument.saveBankFile(path) ? FileOutcome::done : FileOutcome::saveFailed;
    // Whatever is neither a save nor kLoadPresetEntry loads a bank, so the command must have been
    // checked before it gets here.
    default: {
        // A load reads into the bank in place, as the editor's command does,
        // and selects again, which reaches the audio thread as a request.
        const FileReadResult read = command == kLoadPresetEntry
                                        ? instrument.loadPresetFile(program, path)
                                        : instrument.loadBankFile(path);
        if (read == FileReadResult::ok)
            publishNames();
        return outcomeOf(read);
    }
    }
}

BankWork::Saved BankWork::save() {
    // Keeps renames, loads and restores out while the text is built, so it cannot show a bank half
    // replaced.
    const std::lock_guard guard(lock);
    return {bankStateText(instrument.programs()), instrument.program()};
}

std::optional<std::string_view> BankWork::restoreBank(std::string_view text, int program) {
    if (program < 0 || program >= kNumPrograms)
        return "its program number is out of range";
    const auto scratch = std::make_unique<ProgramBank>();
    if (const auto refused = readBankState(text, *scratch))
        return refused;
    {
        const std::lock_guard guard(lock);
        ProgramBank& bank = instrument.programs();
        for (int i = 0; i < kNumPrograms; ++i)
            bank[i] = (*scratch)[i];
        publishNames();
    }
    instrument.setProgram(program);
    return std::nullopt;
}

std::optional<std::string_view> BankWork::restorePreset(std::string_view text, int program) {
    if (program < 0 || program >= kNumPrograms)
        return "its program number is out of range";
    Program scratch = defaultProgram();
    if (const auto refused = readPresetState(text, scratch))
        return refused;
    {
        const std::lock_guard guard(lock);
        instrument.programs()[program] = scratch;
        publishNames();
    }
    instrument.setProgram(program);
    return std::nullopt;
}

} // namespace quillora::lv2
