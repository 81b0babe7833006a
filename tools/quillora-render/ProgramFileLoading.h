// Preset and bank files read on the host side and handed to the module the
// way a host restores a project: values through setParameter, names through
// effSetProgramName. The file formats are the presets library's; the
// messages name the file and the line, as a command-line user needs.
#pragma once

#include "HostedEffect.h"

#include <functional>
#include <string>

namespace quillora::render {

// Told one warning line (without the tool's prefix) per file: the first
// value outside 0..1, which is stored unclamped as the formats require.
using WarningSink = std::function<void(const std::string&)>;

// Throw std::runtime_error ("my.vkb: line 3 is not a bank line") for an
// unreadable file, a wrong header or a program line the format rejects;
// the module is then left as it was.
void loadPresetIntoCurrentProgram(HostedEffect& effect, const std::string& path,
                                  const WarningSink& warn);
void loadBankIntoAllPrograms(HostedEffect& effect, const std::string& path,
                             const WarningSink& warn);

} // namespace quillora::render
