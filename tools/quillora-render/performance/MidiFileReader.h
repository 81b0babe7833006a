// Reads Standard MIDI Files (format 0 and 1; running status, tempo changes,
// SMPTE or metrical time) into a MidiSequence of channel messages and the
// tracks' names. SysEx and meta events other than tempo, track name and
// end-of-track are skipped. Owns nothing; calls the standard library and
// printableText.
#pragma once

#include "MidiSequence.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace quillora::render {

class MidiFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws MidiFileError with a one-line reason for anything it cannot play.
MidiSequence parseMidiFile(std::span<const std::uint8_t> bytes);
MidiSequence readMidiFile(const std::string& path);

} // namespace quillora::render
