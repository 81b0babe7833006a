// The four file commands of the program menu: Save Preset, Load Preset, Save
// Bank, Load Bank. Each asks for a path through FileDialogs, reads or writes
// through ProgramFiles and reports failures with the error message box. The
// editor forwards to these with its owner window. Keep no state; UI thread.
#pragma once

#include "engine/Limits.h"
#include "engine/Program.h"
#include "presets/FileDialogs.h"

#include <span>

namespace quillora {

void savePreset(FileDialogs& dialogs, NativeOwner owner, const Program& program);

// True when a file with the preset header was read (whether or not its
// program line was accepted); false for cancel, unreadable file, wrong header.
bool loadPreset(FileDialogs& dialogs, NativeOwner owner, Program& program);

void saveBank(FileDialogs& dialogs, NativeOwner owner, std::span<const Program, kNumPrograms> bank);

// As loadPreset, for the bank header.
bool loadBank(FileDialogs& dialogs, NativeOwner owner, std::span<Program, kNumPrograms> bank);

} // namespace quillora
