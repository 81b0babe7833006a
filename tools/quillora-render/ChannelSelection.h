// Which MIDI channels of a file reach the piano. A General MIDI file plays
// drums on channel 10 and names other instruments with its program changes,
// so by default channel 10 is left out and program changes are dropped.
// Works on MidiSequence only.
#pragma once

#include "tools/quillora-render/performance/MidiSequence.h"

#include <array>
#include <cstdint>
#include <string>

namespace quillora::render {

inline constexpr int kMidiChannels = 16;
inline constexpr int kDrumChannel = 10; // as users number channels, 1 to 16

struct ChannelChoice {
    std::uint16_t channels = 0xFFFF & ~(1u << (kDrumChannel - 1)); // bit c-1 for channel c
    bool followProgramChanges = false;

    bool plays(int channel) const { return (channels >> (channel - 1) & 1u) != 0; }
};

struct SelectedPerformance {
    MidiSequence played;
    std::array<long long, kMidiChannels> playedNotes{};  // by channel 1 to 16, at [c-1]
    std::array<long long, kMidiChannels> skippedNotes{}; // likewise
    long long ignoredProgramChanges = 0;                 // on played channels
};

// Every channel message of a channel left out is dropped (its controllers
// too: a drum track's volume must not move the piano's).
SelectedPerformance selectChannels(const MidiSequence& sequence, const ChannelChoice& choice);

// "1-9, 11-16", "all", "none".
std::string channelRanges(std::uint16_t channels);

// What to tell of played channels without notes: `error` when no played
// channel holds one (nothing would sound), else `warning` naming the
// channels asked for by number (bits of `named`) that hold none.
struct NotesCheck {
    std::string error, warning; // empty when there is nothing to say
};
NotesCheck checkNotes(const SelectedPerformance& selected, const ChannelChoice& choice,
                      std::uint16_t named);

// "; skipped 412 notes (channel 10: 400, 3: 12); ignored 4 program changes",
// empty when nothing was left out.
std::string skippedSummary(const SelectedPerformance& selected);

} // namespace quillora::render
