// The computer keyboard as a small piano: two rows of letters for two
// octaves, keys for octave, velocity and the sustain pedal. Turns key presses
// and releases into MIDI messages on channel 1; remembers which note each
// held key started, so that a release after an octave change still ends it.
// Portable: the window hands over keys by their unshifted character.
#pragma once

#include "MessageQueue.h"

#include <array>
#include <vector>

namespace quillora::player {

enum class ControlKey { none, octaveDown, octaveUp, velocityDown, velocityUp, pedal };

class ComputerKeyboard {
public:
    // A key by its character ('z', ',', '2', ...) or a control key. Repeated
    // presses of a held key (auto-repeat) give nothing.
    std::vector<MidiMessage> press(char key);
    std::vector<MidiMessage> release(char key);
    std::vector<MidiMessage> press(ControlKey key);
    std::vector<MidiMessage> release(ControlKey key);
    // Focus lost: every held note ends and the pedal is let go.
    std::vector<MidiMessage> releaseAll();

    int lowestNote() const { return lowestNote_; }
    int velocity() const { return velocity_; }

private:
    static constexpr int kNoNote = -1;
    std::array<int, 128> heldNote_ = filled(); // by character: the note it started
    int lowestNote_ = 48;
    int velocity_ = 100;
    bool pedal_ = false;

    static std::array<int, 128> filled() {
        std::array<int, 128> a{};
        a.fill(kNoNote);
        return a;
    }
};

} // namespace quillora::player
