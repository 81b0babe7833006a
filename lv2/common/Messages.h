// Our messages between the UI and the DSP: atom objects on the control port
// (UI to DSP, beside the host's MIDI) and on the notify port (DSP to UI).
//
//   UI to DSP   Hello                         the UI opened: tell it everything
//               Goodbye                       the UI closes
//               SelectProgram {number}        the menu or a step button
//               Rename {number, name}         the name field
//               FileCommand {command, number, path}
//                                             a file entry of the menu, with the
//                                             path the UI's dialog chose
//   DSP to UI   ProgramShown {number, values} the current program, its 13 values
//               Names {number, names}         program names from `number` on
//               Voices {count}                voices sounding
//               FileResult {command, result}  how a file command ended
//
// Readers and writers: pure, allocation-free, any thread.
#pragma once

#include "core/InstrumentControl.h"
#include "engine/Limits.h"
#include "engine/Program.h"
#include "lv2/common/Urids.h"

#include <lv2/atom/forge.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillora::lv2 {

// All 99 names, by value.
using ProgramNames = std::array<ProgramName, kNumPrograms>;

// The first kProgramNameBytes bytes of `text`, zero-filled to the end.
ProgramName programNameOf(std::string_view text);
// The names of a bank's programs; never the audio thread (Program::name).
ProgramNames namesOf(std::span<const Program, kNumPrograms> bank);

enum class MessageType {
    unknown,
    hello,
    goodbye,
    selectProgram,
    rename,
    fileCommand,
    programShown,
    names,
    voices,
    fileResult
};

// How a file command ended.
enum class FileOutcome : std::int32_t { done, unreadable, wrongHeader, saveFailed };

// Names go in pieces of this many, so that each message stays small.
inline constexpr int kNamesPerMessage = 33;
// The longest path a file command carries (the worker's queue is small).
inline constexpr std::size_t kLongestPath = 2048;

struct Message {
    MessageType type = MessageType::unknown;
    int number = 0;  // program, or the first name's index (names)
    int command = 0; // file command entry (kSavePresetEntry .. kLoadBankEntry)
    int count = 0;   // voices
    FileOutcome outcome = FileOutcome::done;
    std::string_view text;         // rename: the name; file command: the path
    std::span<const float> values; // program shown: 13 values
    std::array<std::string_view, kNamesPerMessage> names{}; // names: up to kNamesPerMessage
    int nameCount = 0;
};

// One of our messages; anything else, or one of ours that is malformed (a
// key missing or of the wrong type, numbers out of range), reads as unknown.
// The views point into `atom`. `size` is what the host says the atom holds,
// body included; nothing past it is read.
Message readMessage(const Urids& urids, const LV2_Atom* atom, std::uint32_t size);

// A message written into a fixed buffer of its own.
class MessageBuffer {
public:
    explicit MessageBuffer(const LV2_URID_Map& map);

    void hello(const Urids& u);
    void goodbye(const Urids& u);
    void selectProgram(const Urids& u, int program);
    void rename(const Urids& u, int program, std::string_view name);
    void fileCommand(const Urids& u, int command, int program, std::string_view path);
    void programShown(const Urids& u, int program, std::span<const float, kNumParameters> values);
    void names(const Urids& u, int first, std::span<const ProgramName> names);
    void voices(const Urids& u, int count);
    void fileResult(const Urids& u, int command, FileOutcome outcome);
    void stateChanged(const Urids& u);

    // The message last written, or null when it did not fit; as an event at
    // frame 0 for a sequence.
    const LV2_Atom* atom() const;
    const LV2_Atom_Event* event() const;
    std::uint32_t size() const; // the atom's header and body

private:
    LV2_Atom_Forge& begin();
    void object(const Urids& u, LV2_URID type, auto&& body);
    void check(LV2_Atom_Forge_Ref ref) { ok_ = ok_ && ref != 0; }

    LV2_Atom_Forge forge_{};
    bool ok_ = false;
    static constexpr std::size_t kTimeBytes = sizeof(LV2_Atom_Event) - sizeof(LV2_Atom);
    alignas(8) std::uint8_t bytes_[8192]; // the event's time, then the atom
};

} // namespace quillora::lv2
