/*
 * Turns the pending marks into atom messages, built one after another in the same buffer and
 * copied into the notify port's sequence. A mark is cleared after its message was appended, so a
 * full port ends the flush and the next flush builds that message again from the values it is
 * given. The order is fixed: a message without room holds back those after it.
 */
#include "lv2/dsp/Outbox.h"

#include <lv2/atom/util.h>

#include <algorithm>

namespace quillora::lv2 {

void Outbox::fileResult(int command, FileOutcome outcome) {
    if (resultCount < kFileResults)
        results[static_cast<std::size_t>(resultCount++)] = {command, outcome};
}

bool Outbox::append(LV2_Atom_Sequence& notify, std::uint32_t capacity) {
    const LV2_Atom_Event* event = buffer.event();
    if (event == nullptr)
        return true; // can never fit: dropped rather than retried forever
    return lv2_atom_sequence_append_event(&notify, capacity, event) != nullptr;
}

void Outbox::flush(LV2_Atom_Sequence& notify, std::uint32_t capacity, int program,
                   std::span<const float, kNumParameters> values, const ProgramNames& names,
                   int voices) {
    while (resultCount > 0) {
        buffer.fileResult(urids, results[0].command, results[0].outcome);
        if (!append(notify, capacity))
            return;
        // Moves the rest down, so that the oldest unsent result is at index 0 again.
        std::copy(results.begin() + 1, results.begin() + resultCount, results.begin());
        --resultCount;
    }
    if (programPending) {
        buffer.programShown(urids, program, values);
        if (!append(notify, capacity))
            return;
        programPending = false;
    }
    while (nextName >= 0) {
        const int n = std::min(kNamesPerMessage, kNumPrograms - nextName);
        buffer.names(urids, nextName,
                     std::span<const ProgramName>(names).subspan(static_cast<std::size_t>(nextName),
                                                                 static_cast<std::size_t>(n)));
        if (!append(notify, capacity))
            return;
        // Moves past the names just sent, so that a full port later resumes at this piece and not
        // at name 0.
        nextName = nextName + n < kNumPrograms ? nextName + n : -1;
    }
    if (voices != voicesSent) {
        buffer.voices(urids, voices);
        if (!append(notify, capacity))
            return;
        voicesSent = voices;
    }
    if (stateChangedPending) {
        buffer.stateChanged(urids);
        if (!append(notify, capacity))
            return;
        stateChangedPending = false;
    }
}

} // namespace quillora::lv2
