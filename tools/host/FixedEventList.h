// An event list for effProcessEvents with room fixed at construction, for a
// host's audio thread: filling and handing it over allocate nothing. Holds
// short MIDI messages only; what does not fit is dropped.
#pragma once

#include "vst/VstAbi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillora::host {

class FixedEventList {
public:
    explicit FixedEventList(int capacity);

    void clear() { count_ = 0; }
    // False (and nothing added) when the list is full.
    bool addMidi(int deltaFrames, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    int size() const { return count_; }
    int capacity() const { return static_cast<int>(records_.size()); }
    // Valid until the next change of the list.
    vst::VstEvents* events();

private:
    std::vector<vst::VstMidiEvent> records_;
    std::vector<vst::intptr> header_; // VstEvents header and pointer array
    int count_ = 0;
};

} // namespace quillora::host
