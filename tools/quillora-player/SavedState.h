// What the player remembers between runs: the bank (all programs, in the
// bank file format) and the current program, in one folder of the user's
// configuration. Reading a damaged state file sets it aside (renamed, never
// deleted); every write replaces its file only once the new one is complete;
// temporaries that a killed player left behind are removed. Calls the host
// library's bank transfer, the presets library and the file system; never
// while the effect renders, except checkWritable, which reads no effect.
#pragma once

#include "tools/host/HostedEffect.h"
#include "tools/host/ProgramFileLoading.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quillora::player {

// $XDG_CONFIG_HOME/quillora, or ~/.config/quillora when that is unset or not
// an absolute path (given the two variables' values, null when unset; the
// password database stands in for a missing HOME); empty when no home
// folder is known.
std::filesystem::path stateFolder(const char* xdgConfigHome, const char* home);

class SavedState {
public:
    explicit SavedState(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path bankPath() const { return folder_ / "bank.vkb"; }
    std::filesystem::path programPath() const { return folder_ / "program"; }

    // Loads the saved bank into the effect. A missing bank changes nothing;
    // one that cannot be read whole (no regular file, a wrong header, a
    // program line the format rejects) loads nothing and, with `setAside`,
    // is renamed aside. Answers the line to report, or nothing; values
    // outside 0..1 go to `warn`.
    std::optional<std::string> loadBank(host::HostedEffect& effect, const host::WarningSink& warn,
                                        bool setAside) const;
    // The saved program number, 0 to 98, read as the bank is (no more than a
    // few bytes of a regular file). A file that holds anything else is
    // damage: `problem` says so (but not what is used instead) and, with
    // `setAside`, it is renamed aside.
    struct SavedProgram {
        std::optional<int> number;
        std::optional<std::string> problem;
    };
    SavedProgram loadProgram(bool setAside) const;

    // Whether a save could write the state now; answers the line to report.
    std::optional<std::string> checkWritable() const;
    // Removes the temporaries in the folder whose writer has ended, as
    // `alive` tells by process id; answers how many.
    int removeStaleTemporaries(const std::function<bool(std::uint64_t)>& alive) const;

    // Answers the line to report when anything could not be written.
    std::optional<std::string> save(host::HostedEffect& effect) const;

private:
    std::filesystem::path folder_;
};

} // namespace quillora::player
