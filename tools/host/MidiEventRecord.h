// The interface's record of one short MIDI message, as every event list of
// ours fills it.
#pragma once

#include "vst/VstAbi.h"

#include <cstdint>

namespace quillora::host {

inline vst::VstMidiEvent midiEventRecord(int deltaFrames, std::uint8_t status, std::uint8_t data1,
                                         std::uint8_t data2) {
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof(vst::VstMidiEvent);
    e.deltaFrames = deltaFrames;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}

} // namespace quillora::host
