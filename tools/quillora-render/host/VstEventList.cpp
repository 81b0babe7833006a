/*
 * Collects events for one call into a VST plug-in and lays them out as the C interface expects: a
 * header followed by pointers to the events, in the order added. Those pointers lead into this
 * object's own storage, so it must stay alive and unchanged while the list is in use. clear
 * empties it for the next round.
 */
#include "VstEventList.h"

#include <cstddef>
#include <cstring>

namespace quillora::host {

void VstEventList::clear() {
    slots_.clear();
    dumps_.clear();
    order_.clear();
}

VstEventList::Slot& VstEventList::newSlot() {
    Slot& slot = slots_.emplace_back();
    std::memset(slot.bytes, 0, sizeof(slot.bytes));
    // The address is kept while more slots are added, so slots_ must be a container that does not
    // move its elements as it grows.
    order_.push_back(slot.bytes);
    return slot;
}

void VstEventList::addMidi(int deltaFrames, std::uint8_t status, std::uint8_t data1,
                           std::uint8_t data2) {
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof(vst::VstMidiEvent);
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    // Copied as raw bytes, so a slot must be at least as large as the largest event.
    std::memcpy(newSlot().bytes, &e, sizeof(e));
}

void VstEventList::addSysEx(int deltaFrames, const std::vector<std::uint8_t>& bytes) {
    // The event stores only a pointer, so the bytes are copied here first; the caller's vector may
    // go once this returns. dumps_ must not move its elements either.
    std::vector<std::uint8_t>& dump = dumps_.emplace_back(bytes);
    VstMidiSysexEvent e{};
    e.type = vst::kVstSysExType;
    e.byteSize = sizeof(VstMidiSysexEvent);
    e.deltaFrames = deltaFrames;
    e.dumpBytes = static_cast<vst::int32>(dump.size());
    e.sysexDump = reinterpret_cast<char*>(dump.data());
    std::memcpy(newSlot().bytes, &e, sizeof(e));
}

void VstEventList::addOther(int deltaFrames, vst::int32 type) {
    vst::VstEvent e{};
    e.type = type;
    e.byteSize = sizeof(vst::VstEvent);
    e.deltaFrames = deltaFrames;
    std::memcpy(newSlot().bytes, &e, sizeof(e));
}

vst::VstEvents* VstEventList::events() {
    // The header is declared with two pointers; hosts allocate room for all.
    constexpr size_t kHead = offsetof(vst::VstEvents, events) / sizeof(vst::intptr);
    size_t pointers = order_.size() < 2 ? 2 : order_.size();
    // Counted in pointer-sized words and zeroed, so pointers without an event are null. Refilling
    // may move the storage: a list from an earlier call is then no longer valid.
    header_.assign(kHead + pointers, 0);
    auto* list = reinterpret_cast<vst::VstEvents*>(header_.data());
    list->numEvents = static_cast<vst::int32>(order_.size());
    if (!order_.empty()) // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(header_.data() + kHead, order_.data(), order_.size() * sizeof(void*));
    return list;
}

} // namespace quillora::host
