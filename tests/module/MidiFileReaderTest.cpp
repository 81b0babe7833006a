// The renderer's MIDI file reader: timing through tempo maps and time
// divisions, running status, merged tracks, and a clear refusal of files it
// cannot play.
#include "tools/quillora-render/performance/MidiFileReader.h"
#include "SmfBuilder.h"

#include <gtest/gtest.h>

namespace quillora::test {
namespace {

using render::MidiFileError;
using render::MidiSequence;
using render::parseMidiFile;

// Names are looked up by track number, so a track without a name still gets an entry, an empty
// string. In the first name the escape byte 0x1b comes back as a question mark while the printable
// rest stays.
TEST(MidiFileReader, KeepsEachTracksFirstNameAndWhereEachMessageCameFrom) {
    SmfTrack conductor, piano, unnamed;
    conductor.name("Song").tempo(0, 500000).end();
    // A second name is ignored; control characters are not printed as they are.
    piano.name("Keys\x1b[2J").name("Later").event(0, {0x90, 60, 100}).end(480);
    unnamed.event(240, {0x99, 36, 120}).end();
    MidiSequence s = parseMidiFile(smfFile(1, 480, {conductor, piano, unnamed}));
    EXPECT_EQ(s.trackNames, (std::vector<std::string>{"Song", "Keys?[2J", ""}));
    ASSERT_EQ(s.messages.size(), 2u);
    // Track numbers count from zero and include the conductor, which has a name and a tempo but no
    // messages. The piano's note at tick 0 therefore comes from track 1, and the unnamed track's
    // note at tick 240 from track 2.
    EXPECT_EQ(s.messages[0].track, 1);
    EXPECT_EQ(s.messages[1].track, 2);
}

TEST(MidiFileReader, FormatZeroWithRunningStatusAndATempoChange) {
    SmfTrack t;
    t.event(0, {0x90, 60, 100})
        .event(480, {62, 90}) // running status: a second note-on, one beat later
        .tempo(0, 1000000)    // from here one beat is one second
        .event(480, {60, 0})
        .event(0, {0xC3, 4})   // program change: one data byte
        .event(240, {0xD3, 5}) // channel pressure, one data byte
        .event(0, {0xB9, 64, 127})
        .end(480);
    MidiSequence s = parseMidiFile(smfFile(0, 480, {t}));
    struct Row {
        double seconds;
        int status, d1, d2;
    };
    // With 480 ticks to the beat, the first 480 ticks last 0.5 s at 500000 microseconds a beat.
    // After the change the next 480 last 1 s, giving 1.5, and 240 more give 2.0. Messages with a
    // single data byte report 0 as their second.
    const Row expected[] = {{0.0, 0x90, 60, 100}, {0.5, 0x90, 62, 90}, {1.5, 0x90, 60, 0},
                            {1.5, 0xC3, 4, 0},    {2.0, 0xD3, 5, 0},   {2.0, 0xB9, 64, 127}};
    ASSERT_EQ(s.messages.size(), std::size(expected));
    for (size_t i = 0; i < s.messages.size(); ++i) {
        EXPECT_DOUBLE_EQ(s.messages[i].seconds, expected[i].seconds) << i;
        EXPECT_EQ(s.messages[i].status, expected[i].status) << i;
        EXPECT_EQ(s.messages[i].data1, expected[i].d1) << i;
        EXPECT_EQ(s.messages[i].data2, expected[i].d2) << i;
    }
    // The end comes from the end-of-track event, not the last message: 480 ticks after 2.0 s, at
    // one second a beat.
    EXPECT_DOUBLE_EQ(s.endSeconds, 3.0);
}

TEST(MidiFileReader, FormatOneMergesTracksUnderTheFirstTracksTempoMap) {
    SmfTrack tempo, piano, bass;
    tempo.tempo(0, 250000).tempo(96, 500000).end(); // fast first beat, then 120 bpm
    piano.event(0, {0x90, 72, 80}).event(192, {0x80, 72, 0}).end();
    // The bass track has no tempo of its own. Its note at tick 96 lands at 0.25 s because the
    // first track's map applies to every track.
    bass.event(96, {0x91, 36, 100})
        .event(0, {0xF0, 0x03, 0x7E, 0x00, 0xF7}) // SysEx: skipped
        .event(96, {0x81, 36, 0})
        .end(96);
    MidiSequence s = parseMidiFile(smfFile(1, 96, {tempo, piano, bass}));
    ASSERT_EQ(s.messages.size(), 4u);
    EXPECT_DOUBLE_EQ(s.messages[0].seconds, 0.0);
    EXPECT_EQ(s.messages[1].status, 0x91);
    EXPECT_DOUBLE_EQ(s.messages[1].seconds, 0.25);
    EXPECT_DOUBLE_EQ(s.messages[2].seconds, 0.75); // piano off: 0.25 + one beat at 120 bpm
    // Both note-offs fall on tick 192, the bass one by 96 + 0 + 96. On such a tie the earlier
    // track comes first, so the piano is message 2 and the bass message 3.
    EXPECT_EQ(s.messages[3].status, 0x81);
    EXPECT_DOUBLE_EQ(s.endSeconds, 1.25);
}

TEST(MidiFileReader, SmpteTimeAndUnknownChunks) {
    SmfTrack t;
    t.event(0, {0x90, 60, 1}).event(40, {0x80, 60, 0}).end();
    // A division with its top bit set means SMPTE time: the high byte is the negative frame rate
    // in two's complement (-25 is 0xE7) and the low byte the ticks per frame. That makes 25 * 40 =
    // 1000 ticks a second, whatever the tempo.
    std::vector<std::uint8_t> file =
        smfFile(0, static_cast<std::uint16_t>((-25 & 0xFF) << 8 | 40), {t});
    // An alien chunk before the track is skipped.
    std::vector<std::uint8_t> alien = {'X', 'y', 'z', 'w', 0, 0, 0, 2, 1, 2};
    // Offset 14 is the end of the header chunk: four bytes of name, four of length and six of
    // data.
    file.insert(file.begin() + 14, alien.begin(), alien.end());
    MidiSequence s = parseMidiFile(file);
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_NEAR(s.messages[1].seconds, 0.04, 1e-12); // 25 frames of 40 ticks per second
}

TEST(MidiFileReader, RefusesWhatItCannotPlayWithAReason) {
    auto withTrack = [](std::initializer_list<std::uint8_t> bytes, int format = 0,
                        std::uint16_t division = 96) {
        SmfTrack t;
        t.event(0, bytes);
        return smfFile(format, division, {t});
    };
    std::vector<std::uint8_t> truncated = withTrack({0x90, 60, 100});
    // The track's length field still promises the two bytes removed here.
    truncated.resize(truncated.size() - 2);
    std::vector<std::uint8_t> shortLength = withTrack({0x90, 60, 100});
    // Byte 21 is the low byte of the big-endian track length: 14 bytes of header, four of track
    // name, then the length in bytes 18 to 21. The four bytes needed are the delta time and the
    // three of the note-on.
    shortLength[21] = 2; // track length says 2, the event needs 4
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // Each reason is only a part of the expected message, so the wording around it may change
    // without breaking the test.
    const Case cases[] = {
        {"empty", {}, "not a Standard MIDI File"},
        {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, "no MThd"},
        {"truncated track", truncated, "truncated"},
        {"event longer than its track", shortLength, "truncated"},
        {"data before any status", withTrack({60, 100}), "without a status byte"},
        {"status inside a message", withTrack({0x90, 60, 0x80}), "cut short"},
        {"format 2", withTrack({0x90, 60, 1}, 2), "format 2"},
        {"unknown format", withTrack({0x90, 60, 1}, 7), "unknown MIDI file format"},
        {"zero division", withTrack({0x90, 60, 1}, 0, 0), "zero ticks"},
        {"five-byte delta",
         smfFile(0, 96, {SmfTrack().raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 1})}),
         "longer than four bytes"},
        {"bad tempo", withTrack({0xFF, 0x51, 0x02, 1, 2}), "tempo change"},
        {"zero tempo", withTrack({0xFF, 0x51, 0x03, 0, 0, 0}), "zero microseconds"},
        {"system byte", withTrack({0xF2, 1, 2}), "has no place"},
        {"no track", smfFile(0, 96, {}), "no track"},
    };
    for (const Case& c : cases) {
        try {
            parseMidiFile(c.bytes);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const MidiFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos)
                << c.what << ": " << e.what();
            // A refusal has to fit on one line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << c.what;
        }
    }
}

TEST(MidiFileReader, DamagedFilesAreReadOrRefusedNeverMisread) {
    SmfTrack tempo, notes;
    tempo.tempo(0, 400000).event(0, {0xFF, 0x58, 4, 6, 3, 24, 8}).tempo(960, 600000).end();
    notes.event(0, {0xC0, 3})
        .event(0, {0x90, 60, 90})
        .event(120, {64, 80})
        .event(0, {0xB0, 64, 127});
    notes.event(240, {0x80, 60, 0}).event(0, {0xF0, 2, 1, 0xF7}).event(480, {0x90, 64, 0}).end(10);
    const std::vector<std::uint8_t> good = smfFile(1, 480, {tempo, notes});
    // The fixed seed damages the same bytes on every run, so a round number printed by a failure
    // can be replayed.
    std::uint32_t seed = 12345;
    auto random = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        // Every round starts from the intact file, so damage does not add up.
        std::vector<std::uint8_t> bytes = good;
        for (int flips = 1 + random() % 4; flips > 0; --flips)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random() >> 24);
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        try {
            MidiSequence s = parseMidiFile(bytes);
            for (const render::TimedMessage& m : s.messages) {
                // A damaged file may still parse, but then only channel messages with seven-bit
                // data may come out, at times within the sequence.
                ASSERT_TRUE(m.status >= 0x80 && m.status < 0xF0) << round;
                ASSERT_TRUE(m.data1 < 0x80 && m.data2 < 0x80) << round;
                ASSERT_TRUE(m.seconds >= 0.0 && m.seconds <= s.endSeconds) << round;
            }
        } catch (const MidiFileError&) {
            // Only the reader's own error counts as a refusal; another exception type leaves the
            // loop and fails the test.
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

} // namespace
} // namespace quillora::test
