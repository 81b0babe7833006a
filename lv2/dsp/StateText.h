// The plug-in's state in our text formats: the whole bank as bank text (the
// session's state and a host's own presets), one program as preset text (the
// factory presets). Reading is all or nothing: a text that is not whole is
// refused with the reason, and what it was to fill stays as it was.
// Never the audio thread (allocates).
#pragma once

#include "core/ProgramBank.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillora::lv2 {

// Bank text: the header, then the 99 programs' lines.
std::string bankStateText(const ProgramBank& bank);

// The reason the text is refused, or nothing when `bank` now holds it: the
// bank header, then 99 program lines of 13 values and a name (lines beyond
// the 99th are ignored, as in bank files).
std::optional<std::string_view> readBankState(std::string_view text, ProgramBank& bank);

// The same for preset text: its header and one program line.
std::optional<std::string_view> readPresetState(std::string_view text, Program& program);

} // namespace quillora::lv2
