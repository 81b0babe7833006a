// Whatever numbers a host or a file sends through the record, nothing crashes
// or reaches undefined behaviour (run it under the sanitizers), and finite
// values give finite sound.
#include "plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace vst;
using quillora::Plugin;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;

// The tests feed extreme numbers through parameters, sample rates, block sizes and event lists,
// and after most of them call playAndRender to put the plugin to work in that state. Its result
// tells whether the double output stayed finite, and a test demands that only where the input was
// reasonable. For the other inputs it is enough that the calls return. The dispatcher's return
// values, the program number and the voice count are checked against their limits as well.
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Rendered {
    bool finite = true;
};

// Uses both render entries in turn, but looks only at the double samples; the float blocks are run
// for their own sake. The plugin must be resumed first, or the result says nothing about sounding
// notes.
Rendered playAndRender(AEffect* e, int frames) {
    EventList list;
    // Takes the lowest and highest key and the loudest and softest velocity. For 300 frames the
    // third note falls at frame 150. For a block of 1 frame it falls at 0, and the events at
    // frames 1 and 2 lie past the end.
    list.noteOn(0, 0, 127).noteOn(1, 127, 1).noteOn(frames / 2, 60, 64).midi(2, 0x80, 127);
    list.midi(0, 0xB0, 7, 127).midi(0, 0xB0, 1, 127);
    dispatch(e, effProcessEvents, 0, 0, list.get());
    Rendered r;
    std::vector<float> l(static_cast<std::size_t>(frames)), rr(l);
    std::vector<double> dl(l.size()), dr(l.size());
    float* out[2] = {l.data(), rr.data()};
    double* dout[2] = {dl.data(), dr.data()};
    // The events are sent once, so the later renders work on what the first one left behind.
    for (int block = 0; block < 2; ++block) {
        e->processReplacing(e, nullptr, out, frames);
        e->processDoubleReplacing(e, nullptr, dout, frames);
        for (int i = 0; i < frames; ++i)
            r.finite = r.finite && std::isfinite(dl[i]) && std::isfinite(dr[i]);
    }
    return r;
}

TEST(HostileValues, ParameterValuesOfEveryKindAreTakenCalmly) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            kInf,
                            -kInf,
                            -10.0f,
                            10.0f,
                            1e30f,
                            -1e30f,
                            std::numeric_limits<float>::denorm_min(),
                            -std::numeric_limits<float>::denorm_min()};
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    // Must come before the loop over command indices below, which sets 105 to every value in the
    // list.
    quillora::test::scriptFileDialogs(plugin); // 105 with a small value is a file command
    AEffect* e = plugin.getAeffect();
    dispatch(e, effMainsChanged, 0, 1);
    char text[64];
    for (float v : values) {
        for (int32 index = 0; index < 13; ++index) {
            dispatch(e, effSetProgram, 0, 0);
            e->setParameter(e, index, v);
            dispatch(e, effGetParamDisplay, index, 0, text);
            const Rendered r = playAndRender(e, 300);
            // A finite value gives finite sound, except where the formula itself
            // leaves the numbers (a finite but huge value can overflow a gain).
            if (std::isfinite(v) && std::abs(v) <= 10.0f) {
                // Holds for 10, -10 and the two tiny denormals; 1e30, infinity and NaN only have
                // to be survived.
                EXPECT_TRUE(r.finite) << "parameter " << index << " value " << v;
            }
        }
        // Combines the same extreme in all thirteen parameters, which the one-by-one loop may not
        // reach. The sound is not judged here.
        for (int32 index = 0; index < 13; ++index)
            e->setParameter(e, index, v); // all at once
        playAndRender(e, 64);
    }
    // Command and out-of-range indices with hostile values.
    for (int32 index :
         {-1, 13, 101, 102, 103, 104, 105, 1 << 30, std::numeric_limits<int32>::min()})
        for (float v : values) {
            e->setParameter(e, index, v);
            // These indices store nothing that can be read back, so a hostile value must not
            // reappear.
            EXPECT_EQ(e->getParameter(e, index), 0.0f);
        }
    // Whatever the command indices did with the values, the current program must still lie in 0 to
    // 98.
    EXPECT_GE(dispatch(e, effGetProgram), 0);
    EXPECT_LE(dispatch(e, effGetProgram), 98);
}

TEST(HostileValues, SampleRatesAndBlockSizesFromAbsurdToHuge) {
    const float rates[] = {1.0f, 8000.0f, 44100.0f,  192000.0f,
                           1e9f, 0.0f,    -48000.0f, std::numeric_limits<float>::quiet_NaN(),
                           kInf};
    const int sizes[] = {1, 2, 63, 512, 4096, 16384};
    FakeHost host("Other");
    for (float rate : rates) {
        // A new plugin for each rate, so an absurd one cannot affect the next. The block sizes
        // share the plugin and are each given a start and a stop.
        Plugin plugin(&FakeHost::callback);
        AEffect* e = plugin.getAeffect();
        dispatch(e, effSetSampleRate, 0, 0, nullptr, rate);
        for (int size : sizes) {
            dispatch(e, effSetBlockSize, 0, size);
            dispatch(e, effMainsChanged, 0, 1);
            const Rendered r = playAndRender(e, size);
            // Covers 1 Hz up to 1e9 Hz. Zero, negative, infinite and NaN rates are rendered too,
            // but their samples are not judged.
            if (std::isfinite(rate) && rate >= 1.0f) {
                EXPECT_TRUE(r.finite) << "rate " << rate << " size " << size;
            }
            dispatch(e, effMainsChanged, 0, 0);
        }
        // Frame counts that are no block at all.
        float* out[2] = {nullptr, nullptr};
        // The channel pointers are null, so a count of zero or less must be turned away before any
        // sample is written. The last call has a usable count but no channel array at all.
        e->processReplacing(e, nullptr, out, 0);
        e->processReplacing(e, nullptr, out, -5);
        e->processReplacing(e, nullptr, nullptr, 100);
    }
}

TEST(HostileValues, EventListsWithOddContents) {
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    AEffect* e = plugin.getAeffect();
    dispatch(e, effMainsChanged, 0, 1);
    EventList list;
    // Even entries lie about a billion frames ahead, odd ones 100 frames before the block. The
    // keys start at 200 and the velocity is 255, both above the MIDI limit of 127.
    for (int i = 0; i < 60; ++i) // more than the queue holds
        list.noteOn(i % 2 ? -100 : 1 << 30, 200 + i, 255);
    list.midi(-7, 0xFF, 0xFF, 0xFF).midi(0, 0xC0, 0xFF).midi(0, 0xB0, 0xFF, 0xFF);
    vst::VstEvents* events = list.get();
    // A list that is too long is still accepted as a whole; only a null list gives 0.
    EXPECT_EQ(dispatch(e, effProcessEvents, 0, 0, events), 1);
    EXPECT_EQ(dispatch(e, effProcessEvents, 0, 0, nullptr), 0);
    // Alters the count inside the list's own record. A negative count must read as no events, not
    // as a huge unsigned number.
    events->numEvents = -3;
    EXPECT_EQ(dispatch(e, effProcessEvents, 0, 0, events), 1);
    EXPECT_TRUE(playAndRender(e, 128).finite);
    // However many notes were sent, no more than 32 voices may sound.
    EXPECT_LE(plugin.getActiveVoices(), 32);
}

} // namespace
