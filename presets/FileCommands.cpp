/*
 * Turns a FileCommand into a dialog request, a call on a work object and, on failure, a message.
 * The command value alone selects title, filters, extension, flags and the save or load branch.
 * The four entry points at the end wrap the caller's data in a work object that only refers to it
 * and lives on the stack for one run.
 */
#include "presets/FileCommands.h"

#include <array>

namespace quillora {
namespace {

constexpr std::array<FileFilter, 2> kPresetFilters{{
    {"Preset Files (*.vkp)", "*.vkp"},
    {"All Files (*.*)", "*.*"},
}};
constexpr std::array<FileFilter, 2> kBankFilters{{
    {"Preset Banks (*.vkb)", "*.vkb"},
    {"All Files (*.*)", "*.*"},
}};

constexpr unsigned kSaveFlags = FileDialogFlag::overwritePrompt | FileDialogFlag::pathMustExist;
constexpr unsigned kOpenFlags = FileDialogFlag::hideReadOnly | FileDialogFlag::fileMustExist;

bool isSave(FileCommand command) {
    return command == FileCommand::savePreset || command == FileCommand::saveBank;
}

FileKind fileKind(FileCommand command) {
    return command == FileCommand::savePreset || command == FileCommand::loadPreset
               ? FileKind::preset
               : FileKind::bank;
}

// The work on one program or on a whole bank; a save only reads it, so a
// save has nothing to load into.
class ProgramWork : public FileCommandWork {
public:
    // The target may be null only when the object is run with a save command, since load
    // dereferences it unchecked.
    ProgramWork(const Program& source, Program* target) : source(source), target(target) {}
    bool save(FileCommand, const std::filesystem::path& path) override {
        return writePresetFile(path, source);
    }
    FileReadResult load(FileCommand, const std::filesystem::path& path) override {
        return readPresetFile(path, *target);
    }

private:
    const Program& source;
    Program* target;
};

class BankWork : public FileCommandWork {
public:
    BankWork(std::span<const Program, kNumPrograms> source, Program* target)
        : source(source), target(target) {}
    bool save(FileCommand, const std::filesystem::path& path) override {
        return writeBankFile(path, source);
    }
    FileReadResult load(FileCommand, const std::filesystem::path& path) override {
        // The pointer carries no length, so target must be the first of kNumPrograms consecutive
        // programs; loadBank takes it from a span of that fixed size.
        return readBankFile(path, std::span<Program, kNumPrograms>(target, kNumPrograms));
    }

private:
    std::span<const Program, kNumPrograms> source;
    Program* target;
};

} // namespace

FileDialogRequest fileCommandRequest(FileCommand command) {
    // Indexed by the enum's value, so the order must match FileCommand: loadBank is 3 and gives
    // "Load Bank".
    static constexpr std::array<std::string_view, 4> kTitles{"Save Preset", "Load Preset",
                                                             "Save Bank", "Load Bank"};
    const bool preset = fileKind(command) == FileKind::preset;
    // The request holds only views of constants with static storage, so it stays valid after the
    // return.
    return {isSave(command) ? FileDialogKind::save : FileDialogKind::open,
            kTitles[static_cast<std::size_t>(command)],
            preset ? std::span<const FileFilter>(kPresetFilters) : kBankFilters,
            preset ? kPresetExtension : kBankExtension, isSave(command) ? kSaveFlags : kOpenFlags};
}

bool runFileCommand(FileDialogs& dialogs, NativeOwner owner, FileCommand command,
                    FileCommandWork& work) {
    const auto path = dialogs.chooseFile(owner, fileCommandRequest(command));
    if (!path)
        return false;
    if (isSave(command)) {
        if (!work.save(command, *path))
            dialogs.showError(owner, kSaveFailedMessage);
        // False even after a successful save, because true tells the caller that its program or
        // bank was loaded.
        return false;
    }
    const FileReadResult result = work.load(command, *path);
    if (result == FileReadResult::ok)
        return true;
    // The kind picks the wording: a preset file chosen for loadBank fails the exact header
    // comparison, gives wrongHeader and shows kNotBankMessage.
    dialogs.showError(owner, readErrorMessage(fileKind(command), result));
    return false;
}

void savePreset(FileDialogs& dialogs, NativeOwner owner, const Program& program) {
    ProgramWork work(program, nullptr);
    runFileCommand(dialogs, owner, FileCommand::savePreset, work);
}

bool loadPreset(FileDialogs& dialogs, NativeOwner owner, Program& program) {
    ProgramWork work(program, &program);
    return runFileCommand(dialogs, owner, FileCommand::loadPreset, work);
}

void saveBank(FileDialogs& dialogs, NativeOwner owner,
              std::span<const Program, kNumPrograms> bank) {
    BankWork work(bank, nullptr);
    runFileCommand(dialogs, owner, FileCommand::saveBank, work);
}

bool loadBank(FileDialogs& dialogs, NativeOwner owner, std::span<Program, kNumPrograms> bank) {
    // The same programs serve as read-only source and as target.
    BankWork work(bank, bank.data());
    return runFileCommand(dialogs, owner, FileCommand::loadBank, work);
}

} // namespace quillora
