// Preset and bank files read on the host side and handed to the module the
// way a host restores a project: values through setParameter, names through
// effSetProgramName; and the module's programs read back the same way for a
// bank file. The file formats are the presets library's. Selects programs in
// turn, so never while the effect renders.
#pragma once

#include "HostedEffect.h"
#include "presets/ProgramFiles.h"

#include <string>

namespace quillora::host {

// Throw std::runtime_error with the file's name and the presets library's
// message for unreadable files and wrong headers.
void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path);
void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path);
// The same without the message: a file that is not ok changes nothing.
// Throws only when the module's programs do not fit the bank format.
FileReadResult readBankIntoAllPrograms(HostedEffect& effect, const std::string& path);
// All programs to a bank file, replaced only once complete; the current
// program stays current. False when the file could not be written.
bool saveAllProgramsToBank(HostedEffect& effect, const std::string& path);

} // namespace quillora::host
