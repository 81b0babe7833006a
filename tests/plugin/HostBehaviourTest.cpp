// What real hosts do beyond the table: renders before start, blocks of any
// size, transport-stop floods of controllers, foreign event types, audio
// threads in floating-point modes of their own.
#include "engine/FloatModes.h"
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
using quillora::test::renderPeak;

// Drives one plug-in instance through its host entry points and checks the samples and voice
// counts that come out. Each test gets a host and plug-in of its own, and the plug-in starts out
// stopped, so a test that wants sound calls resume() before play(). play() only hands over an
// event list with one note; the note is heard in the render call that follows. Tests change the
// order or size of these steps and look at the peak, single frames or the number of active voices.
class HostBehaviour : public ::testing::Test {
protected:
    void resume() { dispatch(e, effMainsChanged, 0, 1); }
    void play(int key, int frame = 0) {
        EventList list;
        list.noteOn(frame, key, 100);
        dispatch(e, effProcessEvents, 0, 0, list.get());
    }

    // Declaration order matters: the host is built before the plug-in that calls it and destroyed
    // after it, and e is read from a finished plug-in.
    FakeHost host{"Other"};
    Plugin plugin{&FakeHost::callback};
    AEffect* e = plugin.getAeffect();
};

TEST_F(HostBehaviour, RendersSilenceBeforeStartAndAfterStop) {
    // The note arrives while the plug-in is stopped and must leave no sound behind.
    play(60);
    std::vector<float> left;
    EXPECT_EQ(renderPeak(e, 100, &left), 0.0f);
    EXPECT_EQ(left[99], 0.0f) << "every frame is written";
    resume();
    dispatch(e, effMainsChanged, 0, 0);
    play(60);
    EXPECT_EQ(renderPeak(e, 100), 0.0f);
    EXPECT_EQ(plugin.getActiveVoices(), 0);
}

TEST_F(HostBehaviour, ResumeTwiceStillPlays) {
    resume();
    resume();
    play(60);
    EXPECT_GT(renderPeak(e, 256), 0.0f);
}

TEST_F(HostBehaviour, BlocksOfAnySizeAreWrittenWhole) {
    dispatch(e, effSetBlockSize, 0, 512);
    resume();
    play(60);
    for (int frames : {1, 37, 511, 512, 4096, 20000, 3}) {
        // The extra element is a guard behind the block. The fill value 9.0 lies outside the
        // accepted range of 4.0, so a frame left unwritten cannot pass as a sample.
        std::vector<float> l(static_cast<std::size_t>(frames) + 1, 9.0f), r(l);
        float* out[2] = {l.data(), r.data()};
        e->processReplacing(e, nullptr, out, frames);
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(std::isfinite(l[i]) && std::abs(l[i]) < 4.0f) << frames << " at " << i;
            ASSERT_NE(l[i], 9.0f) << frames << " at " << i;
        }
        EXPECT_EQ(l[frames], 9.0f) << "nothing written past the block";
    }
    // The blocks add up to 25160 frames without a note-off, so the one key is still held.
    EXPECT_EQ(plugin.getActiveVoices(), 1);
}

TEST_F(HostBehaviour, TransportStopOnAllChannelsFadesEverything) {
    resume();
    play(60);
    play(67);
    // Lets both notes sound first, so that the stop has running voices to end.
    renderPeak(e, 256);
    EventList stop;
    for (int ch = 0; ch < 16; ++ch)
        stop.midi(0, 0xB0 | ch, 123, 0).midi(0, 0xB0 | ch, 121, 0).midi(0, 0xB0 | ch, 64, 0);
    dispatch(e, effProcessEvents, 0, 0, stop.get());
    // The fade gets 8 x 256 = 2048 frames before the voices are counted.
    for (int block = 0; block < 8; ++block)
        renderPeak(e, 256);
    EXPECT_EQ(plugin.getActiveVoices(), 0);
    EXPECT_EQ(renderPeak(e, 256), 0.0f);
}

TEST_F(HostBehaviour, ForeignEventsInAListAreSkipped) {
    resume();
    EventList list;
    list.other(kVstSysExType).other(2).other(0).noteOn(5, 60, 100).other(kVstSysExType);
    EXPECT_EQ(dispatch(e, effProcessEvents, 0, 0, list.get()), 1);
    EXPECT_GT(renderPeak(e, 64), 0.0f);
    EXPECT_EQ(plugin.getActiveVoices(), 1);
}

TEST_F(HostBehaviour, FloatAndDoubleEntriesGiveTheSameSamples) {
    std::vector<float> f(300);
    std::vector<double> d(300);
    // Pass 0 fills the float buffer and pass 1 the double buffer, with the same two notes at the
    // same frames. Both use one instance, so equality depends on resume() clearing what the first
    // pass left.
    for (int pass = 0; pass < 2; ++pass) {
        resume(); // resets through the program re-selection
        play(48);
        play(72, 17);
        std::vector<float> fr(300);
        std::vector<double> dr(300);
        if (pass == 0) {
            float* out[2] = {f.data(), fr.data()};
            e->processReplacing(e, nullptr, out, 300);
        } else {
            double* out[2] = {d.data(), dr.data()};
            e->processDoubleReplacing(e, nullptr, out, 300);
        }
    }
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(f[i], static_cast<float>(d[i])) << i;
}

// The plug-in computes in the default modes (what the render comparison
// shows) and leaves the host's as it found them.
TEST_F(HostBehaviour, AudioCallsHandTheHostsFloatModesBack) {
    if (quillora::kFlushSubnormalModes == 0)
        GTEST_SKIP() << "no known flush-to-zero mode on this processor";
    resume();
    const std::uint64_t own = quillora::floatModes();
    quillora::setFloatModes(own | quillora::kFlushSubnormalModes);
    play(60);
    std::vector<float> l(64), r(64);
    float* out[2] = {l.data(), r.data()};
    e->processReplacing(e, nullptr, out, 64);
    // Half of the smallest normal double is subnormal and becomes 0 only if flushing is on. The
    // volatile read keeps the division at run time, in the thread's current mode.
    volatile double smallest = std::numeric_limits<double>::min();
    const double half = smallest / 2.0;
    // The thread's own modes are put back before the check, so later tests do not inherit
    // flushing.
    quillora::setFloatModes(own);
    EXPECT_EQ(half, 0.0) << "the host's thread flushes subnormals again";
}

} // namespace
