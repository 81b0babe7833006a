// One block's event list as a host hands it to effProcessEvents: owns the
// event records and the pointer array the VstEvents header points into.
#pragma once

#include "vst/VstAbi.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace quillora::host {

// The SysEx record of the interface (type 6). Plug-ins that do not read SysEx
// still receive it, so hosts and tests need its layout.
struct VstMidiSysexEvent {
    vst::int32 type;
    vst::int32 byteSize;
    vst::int32 deltaFrames;
    vst::int32 flags;
    vst::int32 dumpBytes;
    vst::intptr resvd1;
    char* sysexDump;
    vst::intptr resvd2;
};
static_assert(sizeof(VstMidiSysexEvent) == 48);

class VstEventList {
public:
    void clear();
    void addMidi(int deltaFrames, std::uint8_t status, std::uint8_t data1 = 0,
                 std::uint8_t data2 = 0);
    // The bytes are copied and stay valid until clear().
    void addSysEx(int deltaFrames, const std::vector<std::uint8_t>& bytes);
    // Any record of the given type, for events a plug-in must skip.
    void addOther(int deltaFrames, vst::int32 type);

    int size() const { return static_cast<int>(order_.size()); }
    // Valid until the next change of the list.
    vst::VstEvents* events();

private:
    struct Slot {
        alignas(8) unsigned char bytes[48];
    };
    Slot& newSlot();

    std::deque<Slot> slots_;
    std::deque<std::vector<std::uint8_t>> dumps_;
    std::vector<void*> order_;
    std::vector<vst::intptr> header_; // VstEvents header and pointer array
};

} // namespace quillora::host
