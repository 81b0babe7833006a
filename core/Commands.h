// What a parameter index and value ask of the instrument: a value, or one of
// the commands of the editor's program controls. The one reading of the
// command rules (step on any value but zero, menu values truncated, program
// numbers wrapped), shared by the instrument and by any proxy that turns the
// editor's requests into messages. Pure; any thread.
#pragma once

#include "core/CommandTags.h"
#include "core/ProgramBank.h"
#include "engine/Limits.h"
#include "presets/FileCommands.h"

#include <cmath>

namespace quillora {

struct Command {
    enum class Kind {
        none,     // nothing to do (unknown index, 101, a step of 0, a menu value that is no number)
        setValue, // number: the parameter 0..12
        rename,   // from the editor's name field
        nextProgram, // one step up, wrapping
        previousProgram,
        fileCommand,   // number: kSavePresetEntry .. kLoadBankEntry
        selectProgram, // number: the program 0..98, already wrapped
    };
    Kind kind = Kind::none;
    int number = 0;
};

// The file command of a menu entry kSavePresetEntry .. kLoadBankEntry.
constexpr FileCommand fileCommandOf(int entry) {
    static_assert(static_cast<int>(FileCommand::savePreset) == kSavePresetEntry &&
                  static_cast<int>(FileCommand::loadPreset) == kLoadPresetEntry &&
                  static_cast<int>(FileCommand::saveBank) == kSaveBankEntry &&
                  static_cast<int>(FileCommand::loadBank) == kLoadBankEntry);
    return static_cast<FileCommand>(entry);
}

inline Command decodeCommand(int index, float value) {
    using Kind = Command::Kind;
    if (isParameterIndex(index))
        return {Kind::setValue, index};
    switch (index) {
    case kProgramNameTag:
        return {Kind::rename};
    case kNextProgramTag:
        return {value != 0.0f ? Kind::nextProgram : Kind::none}; // NaN steps as well
    case kPrevProgramTag:
        return {value != 0.0f ? Kind::previousProgram : Kind::none};
    case kPresetMenuTag: {
        const double n = std::trunc(static_cast<double>(value));
        // NaN and values beyond 32-bit integers name no menu entry.
        if (!(n >= -2147483648.0 && n <= 2147483647.0))
            return {};
        const auto entry = static_cast<long long>(n);
        if (entry >= kSavePresetEntry && entry <= kLoadBankEntry)
            return {Kind::fileCommand, static_cast<int>(entry)};
        const long long program = entry - kFirstProgramMenuEntry;
        return {Kind::selectProgram,
                wrapProgramNumber(
                    program < 0
                        ? -1
                        : (program > kNumPrograms ? kNumPrograms : static_cast<int>(program)))};
    }
    default:
        return {}; // the about picture's tag and every other index carry no command
    }
}

} // namespace quillora
