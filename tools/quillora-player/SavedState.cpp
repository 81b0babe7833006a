/*
 * Keeps the session as two files in one folder, the bank and the current program's number, and
 * reads them back at the next start. Expected failures come back as a line of text for the user,
 * and an empty optional means there is nothing to report. An unreadable file can be renamed out of
 * the way instead of being overwritten by the next save. The folder may be an empty path when no
 * home is known, which checking and saving test before they touch the disk.
 */
#include "SavedState.h"

#include "engine/Limits.h"
#include "presets/RegularFileReading.h"
#include "presets/SafeFileWrite.h"
#include "tools/host/ProgramFileLoading.h"

#include <charconv>
#include <istream>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quillora::player {

// Tries XDG_CONFIG_HOME, then HOME, then the user database, and takes the first absolute path. A
// null pointer becomes an empty path, which is not absolute and so falls through. "/x" as the
// first gives "/x/quillora"; only "/home/u" as the second gives "/home/u/.config/quillora". An
// empty result means no folder is known.
fs::path stateFolder(const char* xdgConfigHome, const char* home) {
    // Relative values are to be ignored, so a working folder never decides.
    if (fs::path xdg = xdgConfigHome != nullptr ? xdgConfigHome : ""; xdg.is_absolute())
        return xdg / "quillora";
    fs::path base = home != nullptr ? home : "";
    if (!base.is_absolute()) {
        const passwd* user = getpwuid(getuid());
        base = user != nullptr && user->pw_dir != nullptr ? fs::path(user->pw_dir) : fs::path();
    }
    return base.is_absolute() ? base / ".config" / "quillora" : fs::path();
}

namespace {

// Room a save needs: a bank of 99 programs with the longest value texts.
constexpr std::size_t kBankBytes = 20 * 1024;
// A program number and its line end, with room to tell a longer file.
constexpr std::size_t kProgramFileBytes = 16;

// The first free name beside the file: bank.vkb.damaged, then -2, -3, ...
fs::path asideName(const fs::path& file) {
    fs::path aside = file;
    aside += ".damaged";
    std::error_code error;
    // The status of the link itself is asked, so a dangling symbolic link also counts as a name in
    // use and is not replaced by the rename.
    for (int n = 2; fs::exists(fs::symlink_status(aside, error)); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(n);
    }
    return aside;
}

// "it was set aside as X" or why it could not be.
std::string setFileAside(const fs::path& file) {
    const fs::path aside = asideName(file);
    std::error_code error;
    fs::rename(file, aside, error);
    if (error)
        return "it could not be set aside (" + error.message() + ")";
    return "it was set aside as " + aside.string();
}

// Up to `most` bytes of a regular file; nothing when it cannot be read.
std::optional<std::string> readSmallRegularFile(const fs::path& path, std::size_t most) {
    const std::unique_ptr<std::streambuf> file = openRegularFileForReading(path);
    if (!file)
        return std::nullopt;
    std::istream in(file.get());
    // A file shorter than the limit ends the read with eof and fail set but not bad, so it counts
    // as success; gcount then cuts the buffer to what was read.
    std::string text(most, '\0');
    in.read(text.data(), static_cast<std::streamsize>(most));
    if (in.bad())
        return std::nullopt;
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Line ends are stripped, then the whole rest must be a number: "12\n" gives 12, while "12x", "
// 12" and an empty text are refused, since from_chars skips no spaces and must stop exactly at the
// end.
std::optional<int> programNumber(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    int number = -1;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (text.empty() || ec != std::errc() || ptr != end || number < 0 || number >= kNumPrograms)
        return std::nullopt;
    return number;
}

} // namespace

// An empty result covers both a missing bank and one that loaded; a text says why the saved bank
// is not in use. With setAside false the file stays where it is.
std::optional<std::string> SavedState::loadBank(host::HostedEffect& effect,
                                                const host::WarningSink& warn,
                                                bool setAside) const {
    const fs::path bank = bankPath();
    std::error_code error;
    if (!fs::exists(fs::symlink_status(bank, error)))
        return std::nullopt;
    // Checked before reading, because here the module is the obstacle and not the file, which must
    // not be set aside for it.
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
    return "the saved bank cannot be read (" + why + ")" +
           (setAside ? "; " + setFileAside(bank) : std::string()) + "; the factory bank is used";
}

// Three outcomes: both members empty when no file exists, a number alone when it was read, or a
// problem alone. The caller chooses the program to use when there is no number.
SavedState::SavedProgram SavedState::loadProgram(bool setAside) const {
    const fs::path path = programPath();
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return {};
    const std::optional<std::string> text = readSmallRegularFile(path, kProgramFileBytes);
    if (text)
        if (std::optional<int> number = programNumber(*text))
            return {number, std::nullopt};
    const std::string why =
        text ? "not a program number from 0 to " + std::to_string(kNumPrograms - 1)
             : "not a regular file that can be read";
    return {std::nullopt, "the saved program " + path.string() + " cannot be read (" + why + ")" +
                              (setAside ? "; " + setFileAside(path) : std::string())};
}

// Creates the folder if it is missing, then asks for each file whether a replacement of the
// expected size would succeed. The first obstacle found is the one reported.
std::optional<std::string> SavedState::checkWritable() const {
    if (folder_.empty())
        return "no home folder is known: this session will not be saved";
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        return "cannot make " + folder_.string() + " (" + error.message() +
               "): this session will not be saved";
    for (const auto& [path, bytes] :
         {std::pair{bankPath(), kBankBytes}, std::pair{programPath(), kProgramFileBytes}})
        if (const std::error_code why = checkFileReplacement(path, bytes))
            return "cannot write " + path.string() + " (" + why.message() +
                   "): this session will not be saved; the saved state stays as it is";
    return std::nullopt;
}

// A file goes only if its name yields an owner, alive denies that owner, and it is a regular file
// itself rather than a link to one. A folder that cannot be opened gives an empty loop and 0; a
// removal that fails is not counted.
int SavedState::removeStaleTemporaries(const std::function<bool(std::uint64_t)>& alive) const {
    int removed = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, error)) {
        const std::optional<std::uint64_t> owner = temporaryOwner(entry.path().filename().string());
        if (owner && !alive(*owner) && fs::is_regular_file(entry.symlink_status(error)) &&
            fs::remove(entry.path(), error))
            ++removed;
    }
    return removed;
}

// The bank goes first: if it fails, the old program number stays beside the old bank. If only the
// second write fails, the new bank is already in place with the earlier number.
std::optional<std::string> SavedState::save(host::HostedEffect& effect) const {
    if (folder_.empty())
        return "no home folder is known: the bank was not saved";
    std::error_code error;
    fs::create_directories(folder_, error);
    if (error)
        return "cannot make " + folder_.string() + " (" + error.message() +
               "): the bank was not saved";
    if (!host::saveAllProgramsToBank(effect, bankPath().string()))
        return "could not save the bank to " + bankPath().string();
    if (!replaceFileContents(programPath(), std::to_string(effect.currentProgram()) + "\n"))
        return "could not save the current program to " + programPath().string();
    return std::nullopt;
}

} // namespace quillora::player
