/*
 * Builds a text table of what each MIDI channel of a parsed sequence holds and whether the given
 * choice plays it. One pass over the messages fills a tally per channel; a second walks channels 1
 * to 16 and writes a row for each channel that carried a message. It reads the unfiltered
 * sequence, so channels the choice leaves out are listed too.
 */
#include "ChannelListing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

namespace quillora::render {

namespace {

struct ChannelContents {
    long long notes = 0;
    std::vector<int> programs; // each once, in the order the file first changes to it
    std::set<int> tracks;
    bool used = false;
};

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts)
        text += (text.empty() ? "" : ", ") + p;
    return text;
}

} // namespace

std::string listChannels(const std::string& fileName, const MidiSequence& sequence,
                         const ChannelChoice& choice) {
    std::array<ChannelContents, kMidiChannels> channels;
    for (const TimedMessage& m : sequence.messages) {
        // Channels count from 1 and the array from 0, so channel 10 is tallied at index 9.
        ChannelContents& c = channels[static_cast<size_t>(channelOf(m) - 1)];
        c.used = true;
        c.tracks.insert(m.track);
        if (isNoteOn(m))
            ++c.notes;
        // The search keeps first-use order, which a set would lose: changes to 5, 0, 5 are listed
        // as 5, 0.
        if (isProgramChange(m) &&
            std::find(c.programs.begin(), c.programs.end(), m.data1) == c.programs.end())
            c.programs.push_back(m.data1);
    }
    // The name stays out of the fixed buffer: a path may be of any length.
    char line[160];
    std::snprintf(line, sizeof(line), ": %zu tracks, %.1f s\n", sequence.trackNames.size(),
                  sequence.endSeconds);
    std::string text = fileName + line;
    text += "channel  notes  played  program changes (0-127)  tracks\n";
    for (int n = 1; n <= kMidiChannels; ++n) {
        const ChannelContents& c = channels[static_cast<size_t>(n - 1)];
        if (!c.used)
            continue;
        std::vector<std::string> programs, tracks;
        for (int p : c.programs)
            programs.push_back(std::to_string(p));
        for (int t : c.tracks) {
            // Needs an entry in trackNames, empty if the track has no name, for each track index a
            // message carries; parseMidiFile provides that.
            const std::string& name = sequence.trackNames[static_cast<size_t>(t)];
            tracks.push_back(std::to_string(t + 1) +
                             (name.empty() ? std::string() : " \"" + name + "\""));
        }
        std::string programText = programs.empty() ? "-" : joined(programs);
        // Pads to the 23 characters of the column heading but never cuts: a longer list pushes the
        // tracks to the right.
        programText.resize(std::max<size_t>(programText.size(), 23), ' ');
        std::snprintf(line, sizeof(line), "%7d  %5lld  %-6s  ", n, c.notes,
                      choice.plays(n) ? "yes" : "no");
        text += line + programText + "  " + joined(tracks) + "\n";
    }
    text +=
        "played: channels " + channelRanges(choice.channels) +
        (choice.followProgramChanges ? "; program changes followed" : "; program changes ignored") +
        " (choose with --channel N, --channel all, --follow-program-changes)\n";
    return text;
}

} // namespace quillora::render
