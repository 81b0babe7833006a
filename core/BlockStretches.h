// How a host, or a shell whose format delivers one timed event sequence per
// block, cuts a block into stretches so that the instrument hears every event
// where it belongs: it keeps 40 note events per list, and acts on controllers
// and program changes when their list arrives, whatever their frame. Pure
// planning on plain values; allocates nothing, so audio threads use it as
// well as the offline renderer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillora {

// A short MIDI message at a frame counted from any origin the caller picks.
struct TimedEvent {
    long long frame;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

struct Stretch {
    long long frames;  // to render in one call, at least 1
    std::size_t taken; // pending events that go into this stretch's list
};

// The stretch that starts at frame `at` and is at most `longest` frames long,
// given the events not yet sent, sorted by frame (earlier ones count as due
// at `at`). A stretch ends just before a controller or program change, and
// before a note event that would overflow the list; more note events at one
// frame than a list holds go out one frame later.
Stretch nextStretch(std::span<const TimedEvent> pending, long long at, long long longest);

} // namespace quillora
