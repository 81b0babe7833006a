/*
 * Two passes over the sorted pending events: the first finds where the stretch must end, the
 * second counts the events that go out before that end.
 */
#include "core/BlockStretches.h"

#include "engine/Limits.h"

#include <algorithm>

namespace quillora {

namespace {

// The instrument keeps this many note events per list; more wait a stretch.
constexpr int kNotesPerList = kMaxQueuedEvents;

bool queuesANote(const TimedEvent& e) {
    std::uint8_t kind = e.status & 0xF0;
    return kind == 0x80 || kind == 0x90 || (kind == 0xB0 && (e.data1 == 64 || e.data1 == 66));
}

bool actsOnArrival(const TimedEvent& e) {
    std::uint8_t kind = e.status & 0xF0;
    return kind == 0xB0 || kind == 0xC0;
}

} // namespace

Stretch nextStretch(std::span<const TimedEvent> pending, long long at, long long longest) {
    long long n = std::max(1LL, longest);
    int notes = 0;
    for (const TimedEvent& e : pending) {
        if (e.frame >= at + n)
            break;
        long long f = std::max(e.frame, at);
        bool overflow = queuesANote(e) && notes == kNotesPerList;
        // An event due at the start cannot shorten the stretch. With at = 0, a controller at frame
        // 100 gives n = 100 and then opens the next stretch.
        if (f > at && (actsOnArrival(e) || overflow)) {
            n = f - at;
            break;
        }
        if (overflow) {
            // One frame still makes progress; the surplus notes are then overdue and count as due
            // at the next start.
            n = 1;
            break;
        }
        notes += queuesANote(e) ? 1 : 0;
    }
    std::size_t taken = 0;
    notes = 0;
    for (const TimedEvent& e : pending) {
        // Stopping at the first surplus note, not skipping it, keeps later events in order.
        if (e.frame >= at + n || (queuesANote(e) && ++notes > kNotesPerList))
            break;
        ++taken;
    }
    return {n, taken};
}

} // namespace quillora
