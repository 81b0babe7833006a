// What the player remembers between runs: the bank (all programs, in the
// bank file format) and the current program, in one folder of the user's
// configuration. Reading a damaged bank sets it aside (renamed, never
// deleted); every write replaces its file only once the new one is complete.
// Calls the host library's bank transfer, the presets library and the file
// system; never while the effect renders.
#pragma once

#include "tools/host/HostedEffect.h"
#include "tools/host/ProgramFileLoading.h"

#include <filesystem>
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

    std::filesystem::path bankPath() const { return folder_ / "bank.vkb"; }
    std::filesystem::path programPath() const { return folder_ / "program"; }

    // Loads the saved bank into the effect. A missing bank changes nothing;
    // one that cannot be read whole (no file, a wrong header, a program line
    // the format rejects) is renamed aside and nothing is loaded. Answers the
    // line to report, or nothing; values outside 0..1 go to `warn`.
    std::optional<std::string> loadBank(host::HostedEffect& effect,
                                        const host::WarningSink& warn) const;
    // The saved program number, when one was saved and reads as 0 to 98.
    std::optional<int> savedProgram() const;
    // Answers the line to report when anything could not be written.
    std::optional<std::string> save(host::HostedEffect& effect) const;

private:
    std::filesystem::path folder_;
};

} // namespace quillora::player
