// Which channels of a General MIDI file reach the piano: drums on channel 10
// are left out unless asked for, the file's program changes are ignored
// unless followed, and what was left out is reported. The oracle is the
// same tool rendering a file that holds only the expected parts.
#include "RenderToolRun.h"
#include "SignalMeasure.h"
#include "SmfBuilder.h"

#include <algorithm>
#include <cmath>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Cases fill this by position, so the order of the fields matters: {true, true, false, false,
// false} is piano and bass without drums, program changes or drum volume. An empty {} gives the
// full arrangement.
struct Parts {
    bool piano = true, bass = true, drums = true;
    bool programChanges = true; // GM program changes on channels 1 and 2
    // Independent of the drums flag: a reference file without drums must drop this too, or the
    // controller would still be in a file meant to hold only the expected parts.
    bool drumVolume = true;     // CC 7 = 10 on channel 10: a drum track's own level
};

// A small GM arrangement: a conductor track, a piano on channel 1, a bass on
// channel 2 that changes instrument halfway, drums on channel 10.
std::vector<std::uint8_t> arrangement(const Parts& p) {
    SmfTrack conductor, piano, bass, drums;
    // At 480 ticks a beat and 500000 microseconds a beat, 1920 ticks are four beats or 2.0 s. The
    // last note of any part ends at tick 1840 at the latest, so this track sets the length and a
    // file with parts left out is as long as the full one.
    conductor.name("Little Song").tempo(0, 500000).end(1920);
    piano.name("Piano");
    if (p.programChanges)
        piano.event(0, {0xC0, 0});
    bass.name("Bass");
    if (p.programChanges)
        bass.event(0, {0xC1, 33});
    drums.name("Drums");
    if (p.drumVolume)
        drums.event(0, {0xB9, 7, 10});
    // Track events take the ticks since the previous event, so each counter holds the absolute
    // tick of its track's last one. For the piano at beat 1 that is 480 - 400 = 80 ticks after the
    // first release.
    std::uint32_t pianoAt = 0, bassAt = 0, drumsAt = 0;
    for (int beat = 0; beat < 4; ++beat) {
        const std::uint32_t t = static_cast<std::uint32_t>(beat) * 480;
        if (p.piano) {
            piano.event(t - pianoAt, {0x90, static_cast<std::uint8_t>(60 + 4 * beat), 90});
            piano.event(400, {0x80, static_cast<std::uint8_t>(60 + 4 * beat), 0});
            pianoAt = t + 400;
        }
        if (p.bass) {
            // The change uses up the wait before beat 2: it comes 960 - 720 = 240 ticks after the
            // last release, and moving bassAt to t makes the note that follows start 0 ticks
            // later.
            if (beat == 2 && p.programChanges)
                bass.event(t - bassAt, {0xC1, 65}), bassAt = t;
            bass.event(t - bassAt, {0x91, static_cast<std::uint8_t>(36 + beat), 100});
            bass.event(240, {0x81, static_cast<std::uint8_t>(36 + beat), 0});
            bassAt = t + 240;
        }
        if (p.drums)
            for (std::uint32_t hit = 0; hit < 2; ++hit) { // kick, then hi-hat, every beat
                const std::uint8_t key = hit ? 42 : 36;
                // The kick sounds from t to t + 60 and the hi-hat from t + 120 to t + 180, so the
                // next beat's kick waits 480 - 180 = 300 ticks. Events must stay in time order,
                // since the subtraction is unsigned and would wrap.
                drums.event(t + 120 * hit - drumsAt, {0x99, key, 120});
                drums.event(60, {0x89, key, 0});
                drumsAt = t + 120 * hit + 60;
            }
    }
    piano.end(), bass.end(), drums.end();
    return smfFile(1, 480, {conductor, piano, bass, drums});
}

class RenderChannels : public RenderTool {
protected:
    // Renders with program 3 chosen and returns the left channel alone. The extra options go in
    // front so that the MIDI file stays the last argument. A failed run is recorded but does not
    // stop the test; its output is still handed to run.
    std::vector<float> render(const fs::path& midi, std::vector<std::string> extra,
                              const std::string& name, ToolRun* run = nullptr) {
        std::vector<std::string> args = {
            "-q",         "--format", "float", "--program", "3", "-o", (dir_ / name).string(),
            midi.string()};
        args.insert(args.begin(), extra.begin(), extra.end());
        ToolRun r = runTool(args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        if (run != nullptr)
            *run = r;
        return readWav(dir_ / name).left;
    }
};

double largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    // Renders of different length count as infinitely far apart, so any tolerance fails instead of
    // comparing only the part they share.
    if (a.size() != b.size())
        return INFINITY;
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]));
    return worst;
}

TEST_F(RenderChannels, OnlyTheChosenChannelsPlayAndTheChosenProgramStays) {
    const fs::path song = write("song.mid", arrangement({}));
    struct Case {
        std::vector<std::string> options;
        Parts expected; // a file holding only what should sound
        const char* summary;
    };
    // Channels given as 2, 1 are reported as 1, 2. The ", peak" after each list pins its end, so a
    // summary naming further channels would not match.
    const Case cases[] = {
        {{}, {true, true, false, false, false}, "channels 1-9, 11-16, peak"},
        {{"--channel", "2", "--channel", "1"},
         {true, true, false, false, false},
         "channels 1, 2, peak"},
        {{"--channel", "10"}, {false, false, true, false, true}, "channel 10, peak"},
        {{"--channel", "all"}, {true, true, true, false, true}, "channels all, peak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        ToolRun run;
        const std::vector<float> got = render(song, c.options, "got.wav", &run);
        const fs::path reference = write("reference.mid", arrangement(c.expected));
        // The reference already lacks the unwanted parts, so it plays all channels; the default
        // choice would drop the drums from the cases that expect them.
        const std::vector<float> want = render(reference, {"--channel", "all"}, "want.wav");
        // Two silent renders would agree perfectly, so the reference must be audible before the
        // comparison means anything.
        ASSERT_GT(rms(want, 0, want.size()), 1e-4);
        EXPECT_LT(largestDifference(got, want), 1e-6);
        EXPECT_NE(run.out.find(c.summary), std::string::npos) << run.out;
        // The file's program changes (to GM 0, 33 and 65) never reach the module.
        EXPECT_NE(run.out.find("program 3 \""), std::string::npos) << run.out;
    }
}

TEST_F(RenderChannels, TheSummarySaysWhatWasLeftOut) {
    const fs::path song = write("song.mid", arrangement({}));
    struct Case {
        std::vector<std::string> options;
        const char* says;
    };
    // The song holds 4 piano, 4 bass and 8 drum notes. With channel 1 alone, 8 + 4 = 12 are
    // skipped, and only the piano's own program change counts as ignored, not the two on the
    // skipped bass channel. In the last case the line must end right after the level, with nothing
    // reported.
    const Case cases[] = {
        {{}, "; skipped 8 notes (channel 10: 8); ignored 3 program changes\n"},
        {{"--channel", "1"},
         "; skipped 12 notes (channels 10: 8, 2: 4); ignored 1 program change\n"},
        {{"--channel", "all", "--follow-program-changes"}, "dBFS\n"},
    };
    for (const Case& c : cases) {
        ToolRun run;
        render(song, c.options, "out.wav", &run);
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
}

// Channels chosen by number that hold no notes are named; when nothing that
// is played holds a note, nothing is rendered.
TEST_F(RenderChannels, ChosenChannelsWithoutNotesAreNamed) {
    const fs::path song = write("song.mid", arrangement({}));
    const fs::path drums = write("drums.mid", arrangement({false, false, true, false, true}));
    // Without notes the file still has its tracks and the drum volume controller, so it is a valid
    // file with nothing to play.
    const fs::path empty = write("empty.mid", arrangement({false, false, false, false, true}));
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string says; // the whole of standard error
    };
    const std::string prefix = "quillora-render: ";
    // A silent channel is only a warning while another chosen one has notes: channels 3 and 5 are
    // named, 2 is not. If none has, the status is 1 and the message tells where the notes are.
    const Case cases[] = {
        {{"--channel", "1", "--channel", "5", song.string()},
         0,
         prefix + "warning: " + song.string() +
             ": channel 5 holds no notes (see --list-channels)\n"},
        {{"--channel", "3", "--channel", "5", "--channel", "2", song.string()},
         0,
         prefix + "warning: " + song.string() +
             ": channels 3, 5 hold no notes (see --list-channels)\n"},
        {{"--channel", "all", song.string()}, 0, ""},
        {{"--channel", "5", song.string()},
         1,
         prefix + song.string() +
             ": no notes on channel 5; the notes are on channels 1, 2, 10 (see --list-channels)\n"},
        {{drums.string()},
         1,
         prefix + drums.string() +
             ": no notes on channels 1-9, 11-16; the notes are on channel 10 (see "
             "--list-channels)\n"},
        {{"--channel", "all", empty.string()},
         1,
         prefix + empty.string() + ": holds no notes; nothing to render\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = c.options;
        args.insert(args.begin(), {"-q", "-o", (dir_ / "out.wav").string()});
        const ToolRun r = runTool(args, dir_);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.says);
        EXPECT_EQ(fs::exists(dir_ / "out.wav"), c.status == 0);
        // Removed so that a file from a successful case cannot pass for output of a later one that
        // must write nothing.
        fs::remove(dir_ / "out.wav");
    }
}

TEST_F(RenderChannels, FollowedProgramChangesSelectPrograms) {
    // The bass ends on GM program 65, which is a slot of ours too.
    const fs::path song = write("song.mid", arrangement({}));
    // The bass's change at beat 2 is the last on a played channel, so the summary ends on 65 even
    // though render() also asks for program 3.
    ToolRun run;
    render(song, {"--follow-program-changes"}, "out.wav", &run);
    EXPECT_NE(run.out.find("program 65 \"Empty\""), std::string::npos) << run.out;
}

TEST_F(RenderChannels, ListChannelsShowsNotesProgramChangesAndTracks) {
    const fs::path song = write("song.mid", arrangement({}));
    ToolRun r = runTool({"--list-channels", song.string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    // The columns checked are channel, notes, whether it is played, programs and track. The piano
    // is on track 2 because the conductor track comes first.
    const char* lines[] = {
        "song.mid: 4 tracks, 2.0 s\n",
        "      1      4  yes     0                        2 \"Piano\"\n",
        "      2      4  yes     33, 65                   3 \"Bass\"\n",
        "     10      8  no      -                        4 \"Drums\"\n",
        "played: channels 1-9, 11-16; program changes ignored",
    };
    for (const char* line : lines)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(files(), std::vector<fs::path>{"song.mid"}) << "nothing rendered";
}

TEST_F(RenderChannels, ListChannelsHeadsItsTableWithTheFileAtAnyPathLength) {
    const fs::path song = write(std::string(200, 's') + ".mid", arrangement({}));
    ToolRun r = runTool({"--list-channels", song.string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole first line is compared, full path included, so a heading cut short at some fixed
    // length would fail.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), song.string() + ": 4 tracks, 2.0 s") << r.out;
}

TEST_F(RenderChannels, ChannelsOutsideOneToSixteenAreRefused) {
    // Both neighbours of the valid range, a word and an empty text. No MIDI file is given either,
    // yet the message must be about the channel. Status 2 marks a wrong command line, unlike the 1
    // for a file without notes to play.
    for (const char* channel : {"0", "17", "drums", ""}) {
        ToolRun r = runTool({"--channel", channel, "-o", (dir_ / "x.wav").string()}, dir_);
        EXPECT_EQ(r.status, 2) << channel;
        EXPECT_NE(r.err.find("--channel wants a number from 1 to 16"), std::string::npos) << r.err;
    }
    ToolRun r = runTool({"--list-channels"}, dir_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--list-channels wants a MIDI file"), std::string::npos) << r.err;
}

} // namespace
} // namespace quillora::test
