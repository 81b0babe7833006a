/*
 * Carries out the four save and load commands for presets and banks. Each one gets a path from the
 * dialogs, hands it to the matching read or write function and shows an error if that fails. When
 * no path comes back, the command ends without a message and without touching a file. The loads
 * answer true only after a successful read, so false covers both no choice and a failed read.
 */
#include "presets/FileCommands.h"

#include "presets/ProgramFiles.h"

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

FileDialogRequest request(FileDialogKind kind, std::string_view title, FileKind file) {
    const bool preset = file == FileKind::preset;
    // The file kind picks filters and extension, the dialog kind picks the flags: saving a preset
    // combines kPresetFilters, kPresetExtension and kSaveFlags. The filter tables are constants,
    // so the span stays valid after this function returns.
    return {kind, title, preset ? std::span<const FileFilter>(kPresetFilters) : kBankFilters,
            preset ? kPresetExtension : kBankExtension,
            kind == FileDialogKind::save ? kSaveFlags : kOpenFlags};
}

// Shared last step of both loads: any result but ok is shown to the user here, so callers need
// only the bool.
bool reportRead(FileDialogs& dialogs, NativeOwner owner, FileKind kind, FileReadResult result) {
    if (result == FileReadResult::ok)
        return true;
    dialogs.showError(owner, readErrorMessage(kind, result));
    return false;
}

} // namespace

void savePreset(FileDialogs& dialogs, NativeOwner owner, const Program& program) {
    const auto path =
        dialogs.chooseFile(owner, request(FileDialogKind::save, "Save Preset", FileKind::preset));
    if (!path)
        return;
    // Every write failure gives the same message, while read errors have a text chosen by file
    // kind and result.
    if (!writePresetFile(*path, program))
        dialogs.showError(owner, kSaveFailedMessage);
}

bool loadPreset(FileDialogs& dialogs, NativeOwner owner, Program& program) {
    const auto path =
        dialogs.chooseFile(owner, request(FileDialogKind::open, "Load Preset", FileKind::preset));
    if (!path)
        return false;
    return reportRead(dialogs, owner, FileKind::preset, readPresetFile(*path, program));
}

void saveBank(FileDialogs& dialogs, NativeOwner owner,
              std::span<const Program, kNumPrograms> bank) {
    const auto path =
        dialogs.chooseFile(owner, request(FileDialogKind::save, "Save Bank", FileKind::bank));
    if (!path)
        return;
    if (!writeBankFile(*path, bank))
        dialogs.showError(owner, kSaveFailedMessage);
}

bool loadBank(FileDialogs& dialogs, NativeOwner owner, std::span<Program, kNumPrograms> bank) {
    const auto path =
        dialogs.chooseFile(owner, request(FileDialogKind::open, "Load Bank", FileKind::bank));
    if (!path)
        return false;
    return reportRead(dialogs, owner, FileKind::bank, readBankFile(*path, bank));
}

} // namespace quillora
