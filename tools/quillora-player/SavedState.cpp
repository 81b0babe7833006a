/*
 * Finds the folder for what is kept between runs and moves the bank and the program number between
 * it and the effect. loadBank and save answer with a line to report, or with nothing when there is
 * none, while savedProgram turns a missing or malformed file into no number and leaves selecting
 * the program to its caller.
 */
#include "SavedState.h"

#include "engine/Limits.h"
#include "presets/SafeFileWrite.h"
#include "tools/host/ProgramFileLoading.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quillora::player {

fs::path stateFolder(const char* xdgConfigHome, const char* home) {
    // Relative values are to be ignored, so a working folder never decides.
    if (fs::path xdg = xdgConfigHome != nullptr ? xdgConfigHome : ""; xdg.is_absolute())
        return xdg / "quillora";
    fs::path base = home != nullptr ? home : "";
    // A relative HOME counts as missing, so the password database is asked then too.
    if (!base.is_absolute()) {
        const passwd* user = getpwuid(getuid());
        base = user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
    }
    return base.is_absolute() ? base / ".config" / "quillora" : fs::path();
}

namespace {

// The first free name beside the bank: bank.vkb.damaged, then -2, -3, ...
fs::path asideName(const fs::path& bank) {
    fs::path aside = bank;
    aside += ".damaged";
    std::error_code error;
    // The name must be free because a rename replaces an existing file. A dangling link counts as
    // taken, and each round starts again from bank: with .damaged and .damaged-2 present, the
    // result ends in .damaged-3.
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
        aside = bank;
        aside += ".damaged-" + std::to_string(n);
    }
    return aside;
}

} // namespace

std::optional<std::string> SavedState::loadBank(host::HostedEffect& effect,
                                                const host::WarningSink& warn) const {
    const fs::path bank = bankPath();
    std::error_code error;
    // The link itself is examined, so one that points nowhere goes on to the load instead of
    // passing for a missing bank.
    if (!fs::exists(fs::symlink_status(bank, error)))
        return std::nullopt;
    // Tested before loading, so that a bank is not set aside as damaged when it is the module that
    // does not fit.
    if (!host::programsFitBankFormat(effect))
        return "the module's programs do not fit the bank format; " + bank.string() +
               " is left alone";
    std::string why;
    try {
        host::loadBankIntoAllPrograms(effect, bank.string(), warn);
        return std::nullopt;
    } catch (const std::runtime_error& e) {
        why = e.what(); // names the file and the line
    }
    const fs::path aside = asideName(bank);
    fs::rename(bank, aside, error);
    if (error)
        return "the saved bank cannot be read (" + why + ") nor set aside (" + error.message() +
               "); playing the factory bank";
    return "the saved bank cannot be read (" + why + "); it was set aside as " + aside.string() +
           " and the factory bank is used";
}

std::optional<int> SavedState::savedProgram() const {
    // A file that cannot be opened leaves text empty, which the test below rejects.
    std::ifstream in(programPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    int number = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The whole text must be the number: "12" and a newline give 12, while "12x", " 12" and "-1"
    // give nothing.
    if (text.empty() || ec != std::errc() || ptr != end || number < 0 || number >= kNumPrograms)
        return std::nullopt;
    return number;
}

std::optional<std::string> SavedState::save(host::HostedEffect& effect) const {
    // With an empty folder both paths would be relative, and the files would land in the working
    // folder.
    if (folder_.empty())
        return "no home folder is known: the bank was not saved";
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        return "cannot make " + folder_.string() + " (" + error.message() +
               "): the bank was not saved";
    if (!host::saveAllProgramsToBank(effect, bankPath().string()))
        return "could not save the bank to " + bankPath().string();
    // Written only after the bank has been saved, so a failed bank write leaves the old number in
    // place.
    if (!replaceFileContents(programPath(), std::to_string(effect.currentProgram()) + "\n"))
        return "could not save the current program to " + programPath().string();
    return std::nullopt;
}

} // namespace quillora::player
