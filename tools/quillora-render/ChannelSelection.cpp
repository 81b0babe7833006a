/*
 * Splits a MIDI sequence by channel into messages to play and counts of what was left out, then
 * words the outcome for the user. selectChannels makes the counts, and checkNotes and
 * skippedSummary work from them without going back to the messages. Channel c is bit c-1 in a
 * channel set and index c-1 in a count array.
 */
#include "ChannelSelection.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <vector>

namespace quillora::render {

SelectedPerformance selectChannels(const MidiSequence& sequence, const ChannelChoice& choice) {
    SelectedPerformance s;
    // The end of the whole sequence is kept, even when the channel that sounds last is left out.
    s.played.endSeconds = sequence.endSeconds;
    s.played.trackNames = sequence.trackNames;
    s.played.messages.reserve(sequence.messages.size());
    for (const TimedMessage& m : sequence.messages) {
        const int channel = channelOf(m);
        if (!choice.plays(channel)) {
            // The channel is tested first, so a program change on a skipped channel is dropped
            // without adding to ignoredProgramChanges.
            s.skippedNotes[static_cast<size_t>(channel - 1)] += isNoteOn(m) ? 1 : 0;
        } else if (isProgramChange(m) && !choice.followProgramChanges) {
            ++s.ignoredProgramChanges;
        } else {
            s.playedNotes[static_cast<size_t>(channel - 1)] += isNoteOn(m) ? 1 : 0;
            s.played.messages.push_back(m);
        }
    }
    return s;
}

std::string channelRanges(std::uint16_t channels) {
    if (channels == 0xFFFF)
        return "all";
    std::string text;
    for (int c = 1; c <= kMidiChannels; ++c) {
        if (!(channels >> (c - 1) & 1u))
            continue;
        // Bit number `last` belongs to channel last + 1, so the loop looks one channel ahead and
        // stops at 16. Channels 1, 2, 4, 5 and 6 come out as "1, 2, 4-6": a run of two is written
        // as a pair, a longer one with a dash.
        int last = c;
        while (last < kMidiChannels && (channels >> last & 1u))
            ++last;
        text += (text.empty() ? "" : ", ") + std::to_string(c);
        if (last > c)
            text += (last == c + 1 ? ", " : "-") + std::to_string(last);
        // The loop's own increment then goes on after the run.
        c = last;
    }
    return text.empty() ? "none" : text;
}

namespace {

std::uint16_t channelsWithNotes(const std::array<long long, kMidiChannels>& notes) {
    std::uint16_t channels = 0;
    for (int c = 1; c <= kMidiChannels; ++c)
        if (notes[static_cast<size_t>(c - 1)] > 0)
            channels |= static_cast<std::uint16_t>(1u << (c - 1));
    return channels;
}

std::string channelWord(std::uint16_t channels) {
    // An empty set has no single bit and takes the plural.
    return std::has_single_bit(channels) ? "channel " : "channels ";
}

} // namespace

NotesCheck checkNotes(const SelectedPerformance& selected, const ChannelChoice& choice,
                      std::uint16_t named) {
    const std::uint16_t played = channelsWithNotes(selected.playedNotes);
    const std::uint16_t elsewhere = channelsWithNotes(selected.skippedNotes);
    NotesCheck check;
    // Without any played note the error stands alone, and no warning is worked out.
    if (played == 0) {
        check.error = elsewhere == 0 ? "holds no notes; nothing to render"
                                     : "no notes on " + channelWord(choice.channels) +
                                           channelRanges(choice.channels) + "; the notes are on " +
                                           channelWord(elsewhere) + channelRanges(elsewhere) +
                                           " (see --list-channels)";
        return check;
    }
    // Channels 1 and 3 named and chosen, with notes on 1 only, give 0b101 & 0b101 & ~0b001 =
    // 0b100, so the warning names channel 3.
    const auto silent = static_cast<std::uint16_t>(named & choice.channels & ~played);
    if (silent != 0)
        check.warning = channelWord(silent) + channelRanges(silent) +
                        (std::has_single_bit(silent) ? " holds" : " hold") +
                        " no notes (see --list-channels)";
    return check;
}

std::string skippedSummary(const SelectedPerformance& selected) {
    std::string text;
    const std::array<long long, kMidiChannels>& skipped = selected.skippedNotes;
    const long long total = std::accumulate(skipped.begin(), skipped.end(), 0LL);
    if (total > 0) {
        // The channels that lost most come first.
        std::vector<int> order;
        for (int c = 1; c <= kMidiChannels; ++c)
            if (skipped[static_cast<size_t>(c - 1)] > 0)
                order.push_back(c);
        // The sort is stable, so channels with equal counts stay in ascending order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return skipped[static_cast<size_t>(a - 1)] > skipped[static_cast<size_t>(b - 1)];
        });
        text += "; skipped " + std::to_string(total) + (total == 1 ? " note" : " notes") + " (";
        text += order.size() == 1 ? "channel " : "channels ";
        for (size_t i = 0; i < order.size(); ++i)
            text += (i ? ", " : "") + std::to_string(order[i]) + ": " +
                    std::to_string(skipped[static_cast<size_t>(order[i] - 1)]);
        text += ")";
    }
    if (selected.ignoredProgramChanges > 0)
        text += "; ignored " + std::to_string(selected.ignoredProgramChanges) +
                (selected.ignoredProgramChanges == 1 ? " program change" : " program changes");
    return text;
}

} // namespace quillora::render
