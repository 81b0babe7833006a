/*
 * Builds a VstEvents block over storage sized once in the constructor, so records_ never
 * reallocates and the record addresses that addMidi writes into header_ stay good.
 */
#include "FixedEventList.h"

#include "MidiEventRecord.h"

#include <cstddef>

namespace quillora::host {

namespace {
// Pointer-sized words before the pointer array, since header_ is counted in such words.
constexpr std::size_t kHead = offsetof(vst::VstEvents, events) / sizeof(vst::intptr);
}

FixedEventList::FixedEventList(int capacity)
    : records_(static_cast<std::size_t>(capacity < 1 ? 1 : capacity)),
      // The header is declared with two pointers; room for all of ours.
      header_(kHead + (records_.size() < 2 ? 2 : records_.size()), 0) {}

bool FixedEventList::addMidi(int deltaFrames, std::uint8_t status, std::uint8_t data1,
                             std::uint8_t data2) {
    if (count_ == capacity())
        return false;
    vst::VstMidiEvent& e = records_[static_cast<std::size_t>(count_)];
    e = midiEventRecord(deltaFrames, status, data1, data2);
    header_[kHead + static_cast<std::size_t>(count_)] = reinterpret_cast<vst::intptr>(&e);
    ++count_;
    return true;
}

vst::VstEvents* FixedEventList::events() {
    auto* list = reinterpret_cast<vst::VstEvents*>(header_.data());
    // The count is written only here, so after adding or clearing, call this again before handing
    // the list over.
    list->numEvents = count_;
    return list;
}

} // namespace quillora::host
