/*
 * Maps characters to semitones and keeps, for each character, the note its press started. release
 * takes the note from that slot instead of computing it again, and sends the note off only when no
 * other slot holds the same note. Octave and velocity keys change just the state that later
 * presses use, while the pedal key sends a message when its state changes.
 */
#include "ComputerKeyboard.h"

#include <algorithm>
#include <string_view>

namespace quillora::player {

namespace {

// Position in the row is the semitone above the row's C.
constexpr std::string_view kLowerRow = "zsxdcvgbhnjm,l.;/";
// The rows overlap: ',' is index 12 of the lower row and 'q' is 12 + 0, so both play the same C.
constexpr std::string_view kUpperRow = "q2w3er5t6y7ui9o0p";

int semitone(char key) {
    if (auto at = kLowerRow.find(key); at != std::string_view::npos)
        return static_cast<int>(at);
    if (auto at = kUpperRow.find(key); at != std::string_view::npos)
        return 12 + static_cast<int>(at);
    return -1;
}

int slot(char key) {
    // Gives an index from 0 to 127 even where char is signed. Callers test semitone first, so only
    // characters of the two rows get here.
    return static_cast<unsigned char>(key) & 0x7F;
}

} // namespace

std::vector<MidiMessage> ComputerKeyboard::press(char key) {
    const int offset = semitone(key);
    if (offset < 0 || heldNote_[slot(key)] != kNoNote)
        return {};
    const int note = lowestNote_ + offset;
    if (note > 127)
        return {};
    heldNote_[slot(key)] = note;
    return {{0x90, static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(velocity_)}};
}

std::vector<MidiMessage> ComputerKeyboard::release(char key) {
    if (semitone(key) < 0 || heldNote_[slot(key)] == kNoNote)
        return {};
    const int note = heldNote_[slot(key)];
    heldNote_[slot(key)] = kNoNote;
    // Another key may still hold the same note after an octave change.
    if (std::count(heldNote_.begin(), heldNote_.end(), note) > 0)
        return {};
    return {{0x80, static_cast<std::uint8_t>(note), 64}};
}

std::vector<MidiMessage> ComputerKeyboard::press(ControlKey key) {
    switch (key) {
    case ControlKey::octaveDown:
        lowestNote_ = std::max(12, lowestNote_ - 12);
        return {};
    case ControlKey::octaveUp:
        // At 96 the highest key, 'p', gives 96 + 12 + 16 = 124, still within MIDI's limit of 127.
        lowestNote_ = std::min(96, lowestNote_ + 12);
        return {};
    case ControlKey::velocityDown:
        // Stops at 1 because a note on with velocity 0 counts as a note off.
        velocity_ = std::max(1, velocity_ - 16);
        return {};
    case ControlKey::velocityUp:
        // Clamping shifts the steps: 100 goes up to 116, then 127, and one step down from there is
        // 111.
        velocity_ = std::min(127, velocity_ + 16);
        return {};
    case ControlKey::pedal:
        if (pedal_)
            return {};
        pedal_ = true;
        return {{0xB0, 64, 127}};
    case ControlKey::none:
        break;
    }
    return {};
}

std::vector<MidiMessage> ComputerKeyboard::release(ControlKey key) {
    if (key != ControlKey::pedal || !pedal_)
        return {};
    pedal_ = false;
    return {{0xB0, 64, 0}};
}

std::vector<MidiMessage> ComputerKeyboard::releaseAll() {
    std::vector<MidiMessage> out;
    for (int& note : heldNote_) {
        if (note == kNoNote)
            continue;
        // The slot is emptied before counting, so a note held by two keys ends once, when the
        // second of them is cleared.
        const int ended = note;
        note = kNoNote;
        if (std::count(heldNote_.begin(), heldNote_.end(), ended) == 0)
            out.push_back({0x80, static_cast<std::uint8_t>(ended), 64});
    }
    std::vector<MidiMessage> pedal = release(ControlKey::pedal);
    out.insert(out.end(), pedal.begin(), pedal.end());
    return out;
}

} // namespace quillora::player
