// The four file commands of the program menu: Save Preset, Load Preset, Save
// Bank, Load Bank. Each asks for a path through FileDialogs, does its work
// with that path and reports a failure with the error message box. The work
// is the caller's (the instrument's bank, or a program or bank given here),
// so a UI in one process and a bank in another share the dialog requests and
// the messages. Keep no state; UI thread.
#pragma once

#include "engine/Limits.h"
#include "engine/Program.h"
#include "presets/FileDialogs.h"
#include "presets/ProgramFiles.h"

#include <filesystem>
#include <span>

namespace quillora {

// In the order of the menu's entries 0 to 3.
enum class FileCommand { savePreset, loadPreset, saveBank, loadBank };

// The dialog the command shows: title, filters, default extension, flags.
FileDialogRequest fileCommandRequest(FileCommand command);

// What a command does with the chosen path. UI thread (or, for a bank in
// another process, wherever its shell runs file work).
class FileCommandWork {
public:
    virtual ~FileCommandWork() = default;
    // Save Preset and Save Bank: true when the whole file was written.
    virtual bool save(FileCommand command, const std::filesystem::path& path) = 0;
    // Load Preset and Load Bank.
    virtual FileReadResult load(FileCommand command, const std::filesystem::path& path) = 0;
};

// The dialog, then the work with the chosen path, then the message of a
// failure (kSaveFailedMessage, readErrorMessage). A cancelled dialog does
// nothing. True when a load read its file.
bool runFileCommand(FileDialogs& dialogs, NativeOwner owner, FileCommand command,
                    FileCommandWork& work);

// The commands on a program or a bank given here.
void savePreset(FileDialogs& dialogs, NativeOwner owner, const Program& program);

// True when a file with the preset header was read (whether or not its
// program line was accepted); false for cancel, unreadable file, wrong header.
bool loadPreset(FileDialogs& dialogs, NativeOwner owner, Program& program);

void saveBank(FileDialogs& dialogs, NativeOwner owner, std::span<const Program, kNumPrograms> bank);

// As loadPreset, for the bank header.
bool loadBank(FileDialogs& dialogs, NativeOwner owner, std::span<Program, kNumPrograms> bank);

} // namespace quillora
