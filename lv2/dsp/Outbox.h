// What the DSP has to tell our UI (and the host) on the notify port, kept as
// pending marks until a block's port has room: the program shown with its
// values, the names in pieces, the voice count, how file commands ended, and
// state:StateChanged for the host. Audio thread only; allocates nothing.
#pragma once

#include "lv2/common/Messages.h"
#include "lv2/dsp/NamesMailbox.h"

#include <lv2/atom/atom.h>

#include <array>
#include <span>

namespace quillora::lv2 {

class Outbox {
public:
    Outbox(const Urids& urids, const LV2_URID_Map& map) : urids(urids), buffer(map) {}

    // Marks; each is sent at the next flush with room for it.
    void programChanged() { programPending = true; }
    void namesChanged() { nextName = 0; }
    void everything() {
        programPending = true;
        nextName = 0;
        voicesSent = -1;
    }
    void stateChanged() { stateChangedPending = true; }
    void fileResult(int command, FileOutcome outcome);

    // Writes what is pending into the notify port's sequence (already
    // cleared), as far as its `capacity` (body bytes) allows; the rest stays
    // pending. Voices are sent when the count differs from the last sent.
    void flush(LV2_Atom_Sequence& notify, std::uint32_t capacity, int program,
               std::span<const float, kNumParameters> values, const ProgramNames& names,
               int voices);

private:
    bool append(LV2_Atom_Sequence& notify, std::uint32_t capacity);

    struct FileResult {
        int command;
        FileOutcome outcome;
    };
    static constexpr int kFileResults = 8; // more unsent at once are dropped

    const Urids& urids;
    MessageBuffer buffer;
    bool programPending = false;
    int nextName = -1; // first name still to send, -1: none
    int voicesSent = -1;
    bool stateChangedPending = false;
    std::array<FileResult, kFileResults> results{};
    int resultCount = 0;
};

} // namespace quillora::lv2
