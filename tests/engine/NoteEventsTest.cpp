/*
 * Follows MIDI messages from the harness into the engine and on to the voices. Sending a list
 * stores notes and pedal releases as triples of frame, key and velocity, and rendering carries
 * each out at its frame. Controllers change their state during sending, before any queued note is
 * played, which explains the pedal behaviour tested here. Tests that call playNote themselves run
 * update first, because pitch, level and voice limit come from its coefficients.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillora {
namespace {

using namespace quillora::test;

// Carries out the queued events without rendering frames: every event of the
// list at frame 0 of a zero-length stretch would be dropped, so play them here
// as the render loop does.
void playQueued(EngineHarness& h) {
    EngineState& e = h.engine;
    e.update(h.program, h.sampleRate);
    for (int i = 0; i < e.queuedEvents; ++i)
        e.playNote(e.pendingEvents[i * 3 + 1], e.pendingEvents[i * 3 + 2], h.program);
    e.beginEventList();
}

TEST(NoteEvents, MessagesAreQueuedAsTriplesAndClosedByTheEndMark) {
    EngineHarness h;
    // The top bit of data bytes is cut off, and the low status bits, the channel, are ignored. A
    // note-off drops its release velocity and becomes velocity 0. A pedal-up is stored as key 128
    // with velocity 0, while pitch bend and key pressure leave no entry.
    h.send({noteOn(5, 60 | 0x80, 100 | 0x80),
            {7, 0x83, 61, 99},
            noteOn(9, 62, 0),
            controller(11, 64, 0),
            {0, 0xE0, 1, 2},
            {0, 0xA0, 60, 10}});
    const auto& q = h.engine.pendingEvents;
    const int expected[] = {5, 60, 100, 7, 61, 0, 9, 62, 0, 11, 128, 0, kEventEndMark};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(q[i], expected[i]) << i;
    EXPECT_EQ(h.engine.queuedEvents, 4);
}

TEST(NoteEvents, FortyNoteEventsPerListAreKept) {
    EngineHarness h(programWith({{kMaxPoly, 1.0f}}));
    std::vector<Midi> list;
    for (int i = 0; i < 45; ++i)
        list.push_back(noteOn(0, 30 + i, 100));
    h.send(list);
    EXPECT_EQ(h.engine.queuedEvents, kMaxQueuedEvents);
    // 40 events of three numbers fill indexes 0 to 119, so the end mark needs one more place.
    EXPECT_EQ(h.engine.pendingEvents[120], kEventEndMark);
    h.render(16);
    EXPECT_EQ(h.engine.getActiveVoices(), 32); // 40 played, the last 8 stole
}

TEST(NoteEvents, ControllersActAtOnce) {
    EngineHarness h;
    h.send({controller(0, 7, 127)});
    EXPECT_DOUBLE_EQ(h.engine.channelVolume, 127 * 127 * 2e-5);
    h.send({controller(0, 7, 100)});
    EXPECT_DOUBLE_EQ(h.engine.channelVolume, 0.2);
    struct Case {
        int number, value, held;
    };
    // Only the bit worth 64 counts: 64 and 127 both give 64, and 63 gives 0. Controller 66 works
    // on the same state as 64. Each send starts a new list, so the queue count belongs to this one
    // message.
    for (const Case& c : {Case{64, 64, 64}, Case{64, 63, 0}, Case{66, 127, 64}, Case{66, 0, 0},
                          Case{64, 127, 64}}) {
        h.send({controller(0, c.number, c.value)});
        EXPECT_EQ(h.engine.sustainHeld, c.held) << c.number << " " << c.value;
        EXPECT_EQ(h.engine.queuedEvents, c.held ? 0 : 1) << "pedal-up queues a release";
    }
}

TEST(NoteEvents, ProgramChangeIsHandedToTheCallerBelow99) {
    EngineHarness h;
    h.send(
        {programChange(0, 5), programChange(0, 98), programChange(0, 99), programChange(0, 127)});
    EXPECT_EQ(h.programChanges, (std::vector<int>{5, 98}));
}

TEST(NoteEvents, ProgramChangeDropsEarlierNotesAndKeepsLaterOnes) {
    EngineHarness h;
    // The program change empties the queue at its place in the list, which removes the pedal
    // release as well as key 50. Key 64 then becomes the first triple, with its key at index 1.
    h.send({noteOn(0, 50, 100), controller(0, 64, 0), programChange(3, 2), noteOn(4, 64, 100),
            noteOn(5, 67, 100)});
    EXPECT_EQ(h.engine.queuedEvents, 2);
    EXPECT_EQ(h.engine.pendingEvents[1], 64);
    h.render(32);
    EXPECT_EQ(h.engine.getActiveVoices(), 2);
    EXPECT_EQ(h.engine.voices[0].note, 64);
}

TEST(NoteEvents, StealingTakesTheQuietestOfTheFirstMaxVoicesLowestIndexOnTies) {
    EngineHarness h(programWith({{kMaxPoly, 0.1f}})); // 1 + trunc(3.19) = 4 voices
    EngineState& e = h.engine;
    e.update(h.program, h.sampleRate);
    ASSERT_EQ(e.maxVoices, 4);
    for (int key : {40, 50, 60, 70})
        e.playNote(key, 100, h.program);
    // Voices 1 and 2 tie as quietest, so the lower index must be taken.
    const double levels[] = {0.3, 0.1, 0.1, 0.5};
    for (int i = 0; i < 4; ++i)
        e.voices[i].level = levels[i];
    e.playNote(80, 100, h.program);
    EXPECT_EQ(e.activeVoices, 4);
    EXPECT_EQ(e.voices[1].note, 80);
    EXPECT_EQ(e.voices[2].note, 60);

    // Lowered below the voices in use: only the first maxVoices are candidates.
    h.program.setValue(kMaxPoly, 0.0f);
    e.update(h.program, h.sampleRate);
    e.playNote(90, 100, h.program);
    // Voice 0 is taken although voice 2 is quieter, and the surplus voices are not cut off.
    EXPECT_EQ(e.voices[0].note, 90);
    EXPECT_EQ(e.activeVoices, 4);
}

TEST(NoteEvents, OneVoiceStealsRecordZeroEveryTime) {
    EngineHarness h(programWith({{kMaxPoly, 0.0f}}));
    h.send({noteOn(0, 60, 100), noteOn(10, 64, 100), noteOn(20, 67, 100)});
    h.render(64);
    EXPECT_EQ(h.engine.getActiveVoices(), 1);
    EXPECT_EQ(h.engine.voices[0].note, 67);
}

TEST(NoteEvents, KeyDownSetsPitchLevelPanAndDecay) {
    EngineHarness h(programWith({{kRandom, 1.0f}, {kStereo, 1.0f}, {kVelSens, 0.25f}}), 44100.0f);
    EngineState& e = h.engine;
    e.update(h.program, h.sampleRate);
    struct Case {
        int key;
        double semitones; // from the range's rootKey, with the detune
        int firstSample;
    };
    // Key 60: step -6.5; key 65 (range of root 67): step +5.5; keys 127 and 0 at the ends.
    const Case cases[] = {{60, -6.5 * 0.077, 173108},
                          {65, -2.0 + 5.5 * 0.077, 218996},
                          {127, 31.0 + ((67 * 67) % 13 - 6.5) * 0.077, 414487},
                          {0, -36.0 + ((60 * 60) % 13 - 6.5) * 0.077, 16249}};
    for (const Case& c : cases) {
        // Reset makes each note land in voice 0 but also clears the coefficients, so update has to
        // follow before the note.
        e.reset();
        e.update(h.program, h.sampleRate);
        e.playNote(c.key, 127, h.program);
        const Voice& v = e.voices[0];
        // 0.05776 is ln 2 / 12, so 12 semitones double the ratio. The 32000 is the rate at which
        // the samples play unshifted.
        const double ratio = std::exp(c.semitones * 0.05776226505);
        EXPECT_EQ(v.increment, static_cast<int>(ratio * (1.0 / 44100.0 * 32000.0) * 65536.0))
            << c.key;
        EXPECT_EQ(v.position, c.firstSample) << c.key;
        double level = std::pow(127 * 0.0078, 1.5) * 6.0;
        // Above key 60 the level drops by about 1 percent per key; key 127 keeps exp(-0.67), about
        // half.
        if (c.key > 60)
            level *= std::exp((60 - c.key) * 0.01);
        EXPECT_DOUBLE_EQ(v.level, level) << c.key;
        // Panning stops changing outside keys 12 to 108. Key 65 gives 0.23 right and 0.17 left,
        // and the sum stays 0.4.
        const double k = std::clamp(c.key, 12, 108);
        EXPECT_DOUBLE_EQ(v.gainRight, 0.2 * 0.03 * (k - 60) + 0.2) << c.key;
        EXPECT_DOUBLE_EQ(v.gainLeft, 0.4 - v.gainRight) << c.key;
        // Keys below 44 share the decay of key 44.
        const double d = std::max(k, 44.0);
        EXPECT_DOUBLE_EQ(v.levelDecay, std::exp(-std::exp(d * 0.03 - 2.0) / 44100.0)) << c.key;
    }
    // Key 60 at Decay 0.5 falls by e every 1.22 s.
    EXPECT_NEAR(1.0 / std::exp(60 * 0.03 - 2.0), 1.22, 0.005);
}

TEST(NoteEvents, VelocityCurveBelowTheCutOffForTheSoftestNoteAtFullSensitivity) {
    EngineHarness h(programWith({{kVelSens, 1.0f}}));
    h.send({noteOn(0, 60, 1)});
    h.render(64);
    // At exponent 3, velocity 1 contributes only 0.0078 cubed, about 4.7e-7. The level starts
    // under the cut-off, so the voice is dropped within this render, but its record can still be
    // read.
    EXPECT_NEAR(h.engine.voices[0].level, 4.3e-6, 0.1e-6);
    EXPECT_EQ(h.engine.getActiveVoices(), 0);
}

TEST(NoteEvents, KeyUpReleasesEveryVoiceOfTheKey) {
    EngineHarness h;
    h.send({noteOn(0, 60, 100), noteOn(0, 60, 90), noteOn(0, 62, 90), noteOn(0, 60, 0)});
    playQueued(h);
    const double release = std::exp(-(1.0 / 44100.0) * std::exp(60 * 0.01 + 6.0 - 0.5 * 5.0));
    EXPECT_DOUBLE_EQ(h.engine.voices[0].levelDecay, release);
    EXPECT_DOUBLE_EQ(h.engine.voices[1].levelDecay, release);
    EXPECT_NE(h.engine.voices[2].levelDecay, release);
    // Release 0.5 at key 60: e every 16.6 ms.
    EXPECT_NEAR(1000.0 / std::exp(0.6 + 6.0 - 2.5), 16.6, 0.05);
}

TEST(NoteEvents, PedalHoldsReleasedKeysUntilItsReleaseEventAtItsFrame) {
    EngineHarness h;
    h.send({controller(0, 64, 127), noteOn(0, 60, 100), noteOff(10, 60)});
    h.render(64);
    const Voice& v = h.engine.voices[0];
    // With the pedal down a key-up only relabels the voice, so a later key-up for 60 no longer
    // matches it.
    EXPECT_EQ(v.note, kHeldNote);
    const double decay = v.levelDecay;
    h.send({controller(100, 64, 0)});
    // Covers frames 0 to 98, so the release at frame 100 is not reached.
    h.render(99);
    EXPECT_EQ(v.levelDecay, decay); // keeps sounding at its decay rate
    h.send({controller(10, 64, 0)});
    h.render(11); // release event carried out at frame 10
    // The release uses the held label 128 in place of the key, hence 1.28, whatever key was
    // played.
    EXPECT_DOUBLE_EQ(v.levelDecay, std::exp(-std::exp(1.28 + 6.0 - 2.5) / 44100.0));
}

TEST(NoteEvents, PedalStateOfTheListsLastMessageMeetsEveryQueuedEvent) {
    // Key-up queued before a pedal-down in the same list finds the pedal down.
    EngineHarness h;
    h.send({noteOn(0, 60, 100)});
    h.render(8);
    // The pedal state is already down when the queued key-up is played, although the key-up has
    // the earlier frame.
    h.send({noteOff(0, 60), controller(5, 64, 100)});
    h.render(8);
    EXPECT_EQ(h.engine.voices[0].note, kHeldNote);
    // A pedal-up followed by a pedal-down leaves held voices held.
    h.send({controller(0, 64, 0), controller(1, 64, 127)});
    h.render(8);
    EXPECT_EQ(h.engine.voices[0].note, kHeldNote);
    // A release would have set about 0.9973; the normal decay of key 60 is about 0.99998.
    EXPECT_GT(h.engine.voices[0].levelDecay, 0.9999);
}

TEST(NoteEvents, AllNotesOffFadesEveryVoiceAndReleasesThePedal) {
    for (int number : {123, 124, 125, 126, 127}) {
        EngineHarness h;
        h.send({controller(0, 64, 127), noteOn(0, 60, 127), noteOff(0, 60), noteOn(0, 64, 127)});
        h.render(16);
        h.send({controller(0, number, 0)});
        EXPECT_EQ(h.engine.sustainHeld, 0);
        for (const Voice& v : h.engine.voices)
            EXPECT_EQ(v.levelDecay, 0.99);
        // The fade changes only the decay and leaves the held label in place.
        EXPECT_EQ(h.engine.voices[0].note, kHeldNote);
        int frames = 0;
        // Single-frame blocks count the exact length of the fade, and the limit ends the loop if a
        // voice never stops.
        while (h.engine.getActiveVoices() > 0 && frames < 5000) {
            h.render(1);
            ++frames;
        }
        // A start level of about 6.9 (velocity 127) falls below 1e-4 after about
        // 1100 frames at 0.99 per frame.
        EXPECT_GT(frames, 1080) << number;
        EXPECT_LT(frames, 1130) << number;
    }
}

} // namespace
} // namespace quillora
