// Open, resume, suspend and close as hosts send them, judged only by what a
// host can see: display refreshes (every engine start re-selects the program)
// and whether a sounding note survives a suspend and resume.
#include "PluginInstance.h"
#include "SignalMeasure.h"

#include <gtest/gtest.h>

namespace quillora::test {
namespace {

// product is the string the fake host answers when asked who it is; tracktion is the routing
// expected for it, and the expectations below branch on nothing else.
struct HostCase {
    const char* product;
    bool tracktion;
};

class Routing : public ::testing::TestWithParam<HostCase> {};

TEST_P(Routing, StartsAndStopsTheEngineWhereTheHostCheckSays) {
    const HostCase c = GetParam();
    PluginInstance plugin(c.product);
    auto refreshes = [&] { return plugin.host().count(vst::audioMasterUpdateDisplay); };
    plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(vst::effSetBlockSize, 0, 512);

    plugin.dispatch(vst::effOpen);
    // Under Tracktion the open alone starts the engine, so the count is 1 here. Elsewhere it stays
    // 0 until the first resume, which is why both kinds of host read 1 at the next check.
    EXPECT_EQ(refreshes(), c.tracktion ? 1 : 0) << "open";
    plugin.dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(refreshes(), 1) << "first resume";
    plugin.dispatch(vst::effMainsChanged, 0, 1);
    // A resume with no suspend before it restarts the engine again on other hosts, from 1 to 2,
    // while under Tracktion resumes leave the count at 1.
    EXPECT_EQ(refreshes(), c.tracktion ? 1 : 2) << "second resume";

    plugin.note(0, 60, 100);
    Stereo before = plugin.render(4800);
    // Measured over the last 50 ms of the 100 ms rendered. This is an assertion because the
    // comparison after the resume means nothing if the note never sounded.
    ASSERT_GT(rms(before.left, 2400, 4800), 1e-3);

    plugin.dispatch(vst::effMainsChanged, 0, 0);
    plugin.dispatch(vst::effMainsChanged, 0, 1);
    Stereo after = plugin.render(4800);
    if (c.tracktion) {
        // No note is sent again, so this sound can only be the old one. A tenth of the earlier
        // level leaves room for its natural decay.
        EXPECT_GT(rms(after.left, 0, 4800), 0.1 * rms(before.left, 2400, 4800))
            << "the note should survive suspend and resume";
    } else {
        EXPECT_EQ(peak(after.left, 0, 4800), 0.0) << "resume should start a fresh engine";
        EXPECT_EQ(peak(after.right, 0, 4800), 0.0);
    }
    // On other hosts the three resumes give 3 refreshes; the suspend adds none.
    EXPECT_EQ(refreshes(), c.tracktion ? 1 : 3);
}

// The names pin down the match: a longer name beginning with Tracktion counts, but lower case, one
// letter short and an empty answer do not.
INSTANTIATE_TEST_SUITE_P(Hosts, Routing,
                         ::testing::Values(HostCase{"Tracktion", true},
                                           HostCase{"Tracktion Waveform 12", true},
                                           HostCase{"tracktion", false},
                                           HostCase{"Tracktio", false}, HostCase{"", false},
                                           HostCase{"Ivyhall Studio", false}));

TEST(Routing, UnderTracktionTheEnginePlaysFromOpenWithoutAnyResume) {
    PluginInstance plugin("Tracktion");
    plugin.dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(vst::effOpen);
    plugin.note(0, 64, 100);
    Stereo out = plugin.render(4800);
    EXPECT_GT(rms(out.left, 0, 4800), 1e-3);
    // Two suspends in a row, and no new note: the render that follows still has to carry the one
    // queued before.
    plugin.dispatch(vst::effMainsChanged, 0, 0);
    plugin.dispatch(vst::effMainsChanged, 0, 0);
    EXPECT_GT(rms(plugin.render(4800).left, 0, 4800), 1e-3) << "suspend stops nothing";
}

TEST(Routing, OtherHostsMayStopTwiceAndRenderWhileStoppedWithoutHarm) {
    PluginInstance plugin;
    plugin.start();
    plugin.note(0, 60, 100);
    plugin.render(512);
    plugin.dispatch(vst::effMainsChanged, 0, 0);
    plugin.dispatch(vst::effMainsChanged, 0, 0);
    // What a stopped engine outputs is its own business, but it must be a number.
    Stereo stopped = plugin.render(1024);
    EXPECT_TRUE(allFinite(stopped.left) && allFinite(stopped.right));
    plugin.dispatch(vst::effMainsChanged, 0, 1);
    plugin.note(0, 60, 100);
    EXPECT_GT(rms(plugin.render(4800).left, 0, 4800), 1e-3);
}

} // namespace
} // namespace quillora::test
