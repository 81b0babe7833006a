// Everything done to the bank off the audio thread: the worker's jobs (a
// rename, the four file commands with the path our UI chose) and the state's
// save and restore. One lock orders these threads among themselves; the audio
// thread never takes it: it reads values (atomics) and gets the names through
// the mailbox. A load or restore selects its program through the instrument,
// which hands the engine's reset to the audio thread.
#pragma once

#include "core/Instrument.h"
#include "lv2/common/Messages.h"
#include "lv2/dsp/NamesMailbox.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillora::lv2 {

class BankWork {
public:
    // Instantiating thread: the names of the instrument's bank go out first.
    explicit BankWork(Instrument& instrument);

    // Audio thread: its side of the names.
    NamesMailbox& names() { return mailbox; }

    // Worker thread.
    void rename(int program, std::string_view name);
    // command: kSavePresetEntry .. kLoadBankEntry; program: the one our UI
    // shows, which the preset commands act on. A load that read its file
    // selects again as the editor's does: Load Preset its slot, Load Bank 0.
    FileOutcome fileCommand(int command, int program, const std::filesystem::path& path);

    // State, on the host's threads but never the audio thread.
    struct Saved {
        std::string bankText;
        int program = 0;
    };
    Saved save();
    // The reason a state is refused, or nothing when the bank and program now
    // hold it. A refused state changes nothing.
    std::optional<std::string_view> restoreBank(std::string_view text, int program);
    std::optional<std::string_view> restorePreset(std::string_view text, int program);

private:
    void publishNames(); // with the lock held

    Instrument& instrument;
    std::mutex lock;
    NamesMailbox mailbox;
};

} // namespace quillora::lv2
