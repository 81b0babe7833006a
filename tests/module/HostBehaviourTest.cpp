// What real hosts do beyond the textbook order: scanners, repeated resumes,
// odd block sizes, transport stops on every channel, foreign event types and
// requests from a second thread while the audio thread renders.
#include "PluginInstance.h"
#include "SignalMeasure.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace quillora::test {
namespace {

// `frame` counts from the start of the timeline; `renderTimeline` turns it into an offset within
// the block. Events must be sorted by frame, because the walk through them only moves forwards.
struct TimedMidi {
    int frame;
    std::uint8_t status, data1, data2;
};

// Renders `total` frames, cycling through `sizes`, handing each event to the
// block that contains its frame, as a sequencer does. Controllers act when
// their list arrives, so phrases that compare block layouts keep them at 0.
Stereo renderTimeline(PluginInstance& plugin, const std::vector<TimedMidi>& events,
                      const std::vector<int>& sizes, int total) {
    Stereo out;
    out.left.assign(static_cast<size_t>(total), 0.0f);
    out.right.assign(static_cast<size_t>(total), 0.0f);
    size_t next = 0, turn = 0;
    for (int at = 0; at < total;) {
        // The last block is cut to what is left of `total`. A size of 0 makes an empty call that
        // moves nothing on, so `sizes` needs at least one positive entry or the loop would never
        // end.
        int n = std::min(sizes[turn++ % sizes.size()], total - at);
        if (n > 0) {
            host::VstEventList list;
            // An event at frame 1000 in a block covering 100 to 1123 is sent with offset 900.
            // `next` survives from block to block, so each event goes out once.
            for (; next < events.size() && events[next].frame < at + n; ++next)
                list.addMidi(events[next].frame - at, events[next].status, events[next].data1,
                             events[next].data2);
            plugin.send(list);
        }
        // The plug-in writes straight into the result at the current position, without an
        // intermediate copy.
        float* channels[2] = {out.left.data() + at, out.right.data() + at};
        plugin.effect()->processReplacing(plugin.effect(), nullptr, channels, n);
        at += n;
    }
    return out;
}

// The pedal goes down at 1500, after the four chord notes and before the first key-up at 5000, and
// the volume moves at 11000, between the notes at 7000 and 12000. Arriving somewhat early, at the
// start of their block, these controllers pass no note or key-up in either layout. Keep that
// distance when editing the phrase.
const std::vector<TimedMidi> kChordPhrase = {
    {0, 0xB0, 1, 60},      {0, 0x90, 48, 90},     {0, 0x90, 55, 80},     {1000, 0x90, 64, 100},
    {1001, 0x90, 67, 70},  {1500, 0xB0, 64, 127}, {5000, 0x80, 48, 0},   {5000, 0x80, 55, 0},
    {7000, 0x90, 72, 120}, {11000, 0xB0, 7, 110}, {12000, 0x90, 76, 64}, {15000, 0x80, 72, 0},
};

TEST(HostBehaviour, ShortFirstBlockAndChangingBlockSizesRenderTheSameSound) {
    PluginInstance uniform, ragged;
    uniform.start(48000.0f, 1024);
    ragged.start(48000.0f, 1024);
    Stereo a = renderTimeline(uniform, kChordPhrase, {1024}, 19200);
    // A host may hand more frames than it announced, and blocks of nothing.
    Stereo b =
        renderTimeline(ragged, kChordPhrase, {100, 1024, 7, 1, 0, 333, 2048, 64, 999}, 19200);
    // Equality of two silent buffers would prove nothing. The comparisons that follow are exact,
    // so anything advanced once per block instead of by frames would show up as a difference.
    ASSERT_GT(rms(a.left, 0, 19200), 1e-3);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(HostBehaviour, OnlyTheFramesAskedForAreWritten) {
    PluginInstance plugin;
    plugin.start(48000.0f, 512);
    plugin.note(0, 60, 100);
    host::VstEventList empty; // an empty list is fine too
    plugin.send(empty);
    // The value 7.0 marks untouched samples: after a request for 100 frames, entries 100 to 511
    // must still hold it.
    std::vector<float> left(512, 7.0f), right(512, 7.0f);
    float* channels[2] = {left.data(), right.data()};
    plugin.effect()->processReplacing(plugin.effect(), nullptr, channels, 100);
    for (int i = 100; i < 512; ++i)
        ASSERT_TRUE(left[i] == 7.0f && right[i] == 7.0f) << i;
    // Hosts may pass a count of zero or below. Taken as unsigned, -1 would become an enormous
    // length and run far past the buffers.
    for (int n : {0, -1, -512}) {
        plugin.effect()->processReplacing(plugin.effect(), nullptr, channels, n);
        EXPECT_EQ(left[100], 7.0f) << n;
    }
}

TEST(HostBehaviour, ResumingTwiceSoundsLikeResumingOnce) {
    PluginInstance once, twice;
    once.start();
    twice.start();
    // A resume with no suspend before it must not disturb anything, so the two renders are
    // compared sample for sample.
    twice.dispatch(vst::effMainsChanged, 0, 1);
    Stereo a = renderTimeline(once, kChordPhrase, {512}, 9600);
    Stereo b = renderTimeline(twice, kChordPhrase, {512}, 9600);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST(HostBehaviour, ScannerInstancesThatAreNeverResumedCloseCleanly) {
    for (int i = 0; i < 20; ++i) {
        PluginInstance scanned;
        scanned.dispatch(vst::effOpen);
        char name[256] = {};
        scanned.dispatch(vst::effGetEffectName, 0, 0, name);
        scanned.dispatch(vst::effGetPlugCategory);
        // A suspend that no resume preceded, as a scanner may send it.
        scanned.dispatch(vst::effMainsChanged, 0, 0);
        scanned.close();
        PluginInstance unopened; // created and closed without open
    }
    // After twenty rounds of creating and closing, a new instance must still play, which shows
    // that no process-wide state was torn down with the others.
    PluginInstance plugin;
    plugin.start();
    plugin.note(0, 60, 100);
    EXPECT_GT(rms(plugin.render(4800).left, 0, 4800), 1e-3);
}

TEST(HostBehaviour, InstancesInOneProcessDoNotHearEachOther) {
    std::vector<std::unique_ptr<PluginInstance>> plugins;
    for (int i = 0; i < 6; ++i) {
        plugins.push_back(std::make_unique<PluginInstance>());
        plugins.back()->start();
    }
    // All six instances are alive and started before one of them gets a note. State shared between
    // them would make a neighbour sound, and the others must be exactly zero.
    plugins[2]->note(0, 60, 100);
    for (int i = 0; i < 6; ++i) {
        Stereo out = plugins[static_cast<size_t>(i)]->render(2400);
        if (i == 2)
            EXPECT_GT(rms(out.left, 0, 2400), 1e-3);
        else
            EXPECT_EQ(peak(out.left, 0, 2400), 0.0) << "instance " << i;
    }
}

TEST(HostBehaviour, TransportStopOnAllSixteenChannelsSilencesAndThePianoPlaysOn) {
    PluginInstance plugin;
    plugin.start();
    plugin.controller(0, 64, 127, 2);
    // The keys are spread over channels by key % 16, for example 60 on channel 12 and 67 on
    // channel 3, while the pedal was pressed on channel 2.
    for (int key : {36, 48, 60, 64, 67, 71, 79, 88})
        plugin.note(0, key, 100, key % 16);
    plugin.render(4800);
    // The loop sends key-ups for 36, 48, 60 and 72, twice each. Keys 48 and 60 were struck on
    // other channels than those used here, and 72 was never struck, so its key-up has nothing to
    // release.
    for (int ch = 0; ch < 8; ++ch) // some keys are up before the stop, held by the pedal
        plugin.noteOff(0, 36 + 12 * (ch % 4), ch);
    plugin.render(512);
    host::VstEventList stop;
    // Each channel gets pedal up, controller reset and all notes off, 48 messages in one list at
    // frame 0.
    for (std::uint8_t ch = 0; ch < 16; ++ch) {
        stop.addMidi(0, 0xB0 | ch, 64, 0);
        stop.addMidi(0, 0xB0 | ch, 121, 0);
        stop.addMidi(0, 0xB0 | ch, 123, 0);
    }
    plugin.send(stop);
    // Keys the pedal held get the pedal's release (its release event follows the
    // all-notes-off), the others the all-notes-off fade: gone within 0.15 s.
    Stereo out = plugin.render(14400);
    EXPECT_EQ(peak(out.left, 7200, 14400), 0.0);
    EXPECT_EQ(peak(out.right, 7200, 14400), 0.0);

    // The next note must equal that of an instance that never played, so nothing of the pedal, the
    // controllers or the old voices may outlast the stop.
    PluginInstance fresh;
    fresh.start();
    fresh.note(0, 62, 100);
    plugin.note(0, 62, 100);
    EXPECT_EQ(plugin.render(4800).left, fresh.render(4800).left);
}

TEST(HostBehaviour, SysExAndOtherEventTypesInTheListAreSkipped) {
    PluginInstance plain, mixed;
    plain.start();
    mixed.start();
    // Both lists hold the same two notes at frames 0 and 200. Exact equality shows that the
    // entries between them neither sound nor shift or swallow a note.
    host::VstEventList a, b;
    a.addMidi(0, 0x90, 60, 100);
    a.addMidi(200, 0x90, 67, 90);
    b.addSysEx(0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    b.addMidi(0, 0x90, 60, 100);
    b.addOther(50, 3);
    b.addSysEx(100, {});
    b.addMidi(150, 0xF8);             // clock
    b.addMidi(160, 0xE0, 0x00, 0x60); // pitch bend: not understood, ignored
    b.addMidi(200, 0x90, 67, 90);
    plain.send(a);
    mixed.send(b);
    EXPECT_EQ(plain.render(4800).left, mixed.render(4800).left);
}

TEST(HostBehaviour, RequestsFromASecondThreadWhileRenderingAreTakenCalmly) {
    PluginInstance plugin;
    plugin.start(48000.0f, 256);
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    // A plain bool is enough: only the audio thread writes it, and this thread reads it after the
    // join.
    bool finite = true;
    std::thread audio([&] {
        std::vector<float> left(256), right(256);
        float* channels[2] = {left.data(), right.data()};
        for (int b = 0; b < 1500; ++b) {
            host::VstEventList list;
            // Each struck key is released two blocks later: block 4 plays key 44 and block 6
            // computes 40 + (6 - 2) % 48 = 44 again.
            if (b % 4 == 0)
                list.addMidi(b % 200, 0x90, static_cast<std::uint8_t>(40 + b % 48), 100);
            if (b % 4 == 2)
                list.addMidi(10, 0x80, static_cast<std::uint8_t>(40 + (b - 2) % 48), 0);
            plugin.send(list);
            plugin.effect()->processReplacing(plugin.effect(), nullptr, channels, 256);
            finite = finite && allFinite(left) && allFinite(right);
            blocks.store(b + 1);
        }
        done = true;
    });
    char text[256];
    // Keeps asking until the audio thread has rendered its last block, so requests and rendering
    // overlap for the whole run. The index cycles through the 13 parameters.
    for (int i = 0; !done; ++i) {
        int index = i % 13;
        plugin.setParameter(index, static_cast<float>((i * 7919) % 1000) / 1000.0f);
        plugin.getParameter(index);
        plugin.dispatch(vst::effGetParamDisplay, index, 0, text);
        plugin.dispatch(vst::effGetProgramName, 0, 0, text);
        plugin.dispatch(vst::effGetProgramNameIndexed, i % 99, 0, text);
        if (i % 50 == 0)
            plugin.dispatch(vst::effSetProgram, 0, i / 50 % 5);
        if (i % 70 == 0)
            plugin.dispatch(vst::effEndSetProgram);
        if (i % 20 == 0)
            std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ(blocks.load(), 1500);
    EXPECT_TRUE(finite);
}

TEST(HostBehaviour, HostileValuesDoNotBreakTheInstance) {
    PluginInstance plugin;
    // The wild values go into program 10, so that selecting program 0 further down gives the final
    // note untouched settings.
    plugin.dispatch(vst::effSetProgram, 0, 10);
    for (int i = 0; i < 13; ++i)
        plugin.setParameter(i, i % 2 ? std::nanf("") : 1e30f);
    // Valid and invalid rates are mixed, each with a block size that is huge or negative. The
    // valid 48000 comes last and stays in force for the closing check, where only the block size
    // is set again.
    for (float rate : {0.0f, -44100.0f, 1e9f, 48000.0f}) {
        plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
        plugin.dispatch(vst::effSetBlockSize, 0, rate > 0 ? 1 << 30 : -5);
        plugin.dispatch(vst::effOpen);
        plugin.dispatch(vst::effMainsChanged, 0, 1);
        plugin.note(0, 127, 127);
        plugin.note(0, 0, 1);
        plugin.render(1024);
        // Suspending ends the round, so the next rate and block size are set while the plug-in is
        // off.
        plugin.dispatch(vst::effMainsChanged, 0, 0);
    }
    plugin.dispatch(vst::effSetBlockSize, 0, 512);
    plugin.dispatch(vst::effSetProgram, 0, 0);
    plugin.dispatch(vst::effMainsChanged, 0, 1);
    plugin.note(0, 60, 100);
    Stereo out = plugin.render(4800);
    EXPECT_TRUE(allFinite(out.left) && allFinite(out.right));
    EXPECT_GT(rms(out.left, 0, 4800), 1e-3);
}

} // namespace
} // namespace quillora::test
