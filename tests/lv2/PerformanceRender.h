// One performance rendered by both plug-ins, for the identity of the two
// shells over one core: the VST module driven as quillora-render drives it
// (each host block cut where controllers and program changes act, one event
// list per stretch) and the LV2 plug-in through lilv, one run per host block
// with the block's MIDI in its control port.
#pragma once

#include "Lv2TestHost.h"
#include "tools/host/BlockStretches.h"

#include <span>
#include <vector>

namespace quillora::test {

struct PortChange {
    long long frame; // from the host block that holds this frame on
    int parameter;
    float value;
};

struct Performance {
    std::vector<host::TimedEvent> events; // sorted by frame, from the start
    std::vector<PortChange> changes;      // sorted by frame
    long long frames = 0;
};

// Host blocks of these sizes, in turn, until the performance ends.
Rendered renderWithVstModule(const Performance& p, double sampleRate, std::span<const int> blocks);
Rendered renderWithLv2(const Performance& p, double sampleRate, std::span<const int> blocks);

} // namespace quillora::test
