// A performance as the renderer plays it: short MIDI messages at times in
// seconds, in playing order, and the time the performance ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillora::render {

struct TimedMessage {
    double seconds;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    std::uint16_t track = 0; // 0 for the first track of the file
};

// Channel 1 to 16, as users number them.
inline int channelOf(const TimedMessage& m) {
    return (m.status & 0x0F) + 1;
}

// A note-on of velocity 0 is a note-off.
inline bool isNoteOn(const TimedMessage& m) {
    return (m.status & 0xF0) == 0x90 && m.data2 > 0;
}

inline bool isProgramChange(const TimedMessage& m) {
    return (m.status & 0xF0) == 0xC0;
}

struct MidiSequence {
    std::vector<TimedMessage> messages;  // sorted by time, stable
    double endSeconds = 0.0;             // last message or end-of-track, whichever is later
    std::vector<std::string> trackNames; // one per track, empty where it has none
};

} // namespace quillora::render
