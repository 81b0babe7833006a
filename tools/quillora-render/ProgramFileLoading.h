// Preset and bank files read on the host side and handed to the module the
// way a host restores a project: values through setParameter, names through
// effSetProgramName. The file formats are the presets library's.
#pragma once

#include "HostedEffect.h"

#include <string>

namespace quillora::render {

// Throw std::runtime_error with the file's name and the presets library's
// message for unreadable files and wrong headers.
void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path);
void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path);

} // namespace quillora::render
