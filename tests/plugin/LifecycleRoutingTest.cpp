// Open, resume, suspend and close routed onto start and stop, under hosts
// whose product name begins with "Tracktion" and under all others.
#include "plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vst;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;
using quillora::test::RecordingPlugin;
using quillora::test::renderPeak;

// Sequences of host calls are replayed on a plugin that writes down its start and stop hooks, and
// the record is compared with the expected one. Under a Tracktion host, open starts and close
// stops, while resume and suspend call no hook; under any other, resume starts and suspend stops,
// while open and close call none. The product name is matched as a case-sensitive prefix. effClose
// destroys the plugin, so nothing may use it after that call.
enum class Call { open, resume, suspend, close };

// An empty product means that the host gives no answer, which is not the same as answering with an
// empty name. The hooks are listed in the order they must be called.
struct RoutingCase {
    std::optional<std::string> product;
    std::vector<Call> calls;
    std::vector<std::string> hooks;
};

void run(AEffect* e, Call c) {
    switch (c) {
    case Call::open:
        dispatch(e, effOpen);
        break;
    case Call::resume:
        dispatch(e, effMainsChanged, 0, 1);
        break;
    case Call::suspend:
        dispatch(e, effMainsChanged, 0, 0);
        break;
    case Call::close:
        // The record is gone after this call, so close has to be the last call of a sequence.
        EXPECT_EQ(dispatch(e, effClose), 1);
        break;
    }
}

TEST(LifecycleRouting, FollowsTheHostKind) {
    using enum Call;
    // Two rounds of resume and suspend, so that starting once for the whole session and starting
    // on each resume give different records.
    const std::vector<Call> full = {open, resume, suspend, resume, suspend, close};
    // "Tracktio" is one letter short and "tracktion" differs in case, so both count as other
    // hosts. Repeats are not filtered: suspending twice gives two stops, and resuming twice gives
    // two starts.
    const RoutingCase cases[] = {
        {"Tracktion", full, {"start", "stop"}},
        {"Tracktion Waveform 12", full, {"start", "stop"}},
        {"Tracktion", {open}, {"start"}},
        {"tracktion", full, {"start", "stop", "start", "stop"}},
        {"Tracktio", full, {"start", "stop", "start", "stop"}},
        {"", full, {"start", "stop", "start", "stop"}},
        {std::nullopt, full, {"start", "stop", "start", "stop"}},
        {"Other", {open, suspend, close}, {}},
        {"Other", {open, resume, suspend, suspend, close}, {"start", "stop", "stop"}},
        {"Other", {open, resume, resume, close}, {"start", "start"}},
        {"Other", {suspend, close}, {}}, // a scanner that never opened nor resumed
    };
    for (const RoutingCase& c : cases) {
        FakeHost host(c.product);
        // Owned by the test and declared before the plugin, so it can still be read after close
        // has destroyed the plugin.
        std::vector<std::string> hooks;
        // On the heap because effClose deletes it. Sequences without a close are deleted by hand
        // below.
        auto* plugin = new RecordingPlugin(&FakeHost::callback, &hooks);
        const bool closes = !c.calls.empty() && c.calls.back() == Call::close;
        for (Call call : c.calls)
            run(plugin->getAeffect(), call);
        EXPECT_EQ(hooks, c.hooks) << "product " << c.product.value_or("(no answer)");
        if (!closes)
            delete plugin;
    }
}

TEST(LifecycleRouting, TheHostCheckIsFixedAtConstruction) {
    FakeHost host("Tracktion 7");
    std::vector<std::string> hooks;
    // May live on the stack because this test never sends effClose.
    RecordingPlugin plugin(&FakeHost::callback, &hooks);
    EXPECT_EQ(plugin.getHostIsTracktion(), 1);
    EXPECT_EQ(plugin.isHostTracktion(), 1);
    // The newer host now answers the same callback. isHostTracktion() asks again and sees the
    // change, while getHostIsTracktion() keeps the answer from construction.
    FakeHost other("Other");
    EXPECT_EQ(plugin.isHostTracktion(), 0);
    EXPECT_EQ(plugin.getHostIsTracktion(), 1);
}

// Audio that survives a suspend under "Tracktion" and stops under others.
TEST(LifecycleRouting, SuspendSilencesOnlyUnderOtherHosts) {
    for (const char* product : {"Tracktion", "Other"}) {
        FakeHost host(product);
        std::vector<std::string> hooks;
        AEffect* e = (new RecordingPlugin(&FakeHost::callback, &hooks))->getAeffect();
        // Both open and resume are sent, so the plugin is started under either kind of host.
        dispatch(e, effOpen);
        dispatch(e, effMainsChanged, 0, 1);
        EventList notes;
        notes.noteOn(0, 60, 100);
        dispatch(e, effProcessEvents, 0, 0, notes.get());
        EXPECT_GT(renderPeak(e, 256), 0.0f) << product;
        dispatch(e, effMainsChanged, 0, 0);
        const float after = renderPeak(e, 256);
        if (std::string(product) == "Tracktion")
            EXPECT_GT(after, 0.0f);
        else
            EXPECT_EQ(after, 0.0f);
        // Frees the plugin, whose own pointer was not kept.
        dispatch(e, effClose);
    }
}

TEST(LifecycleRouting, StartSelectsTheCurrentProgramAgain) {
    FakeHost host("Other");
    std::vector<std::string> hooks;
    auto* plugin = new RecordingPlugin(&FakeHost::callback, &hooks);
    AEffect* e = plugin->getAeffect();
    dispatch(e, effSetProgram, 0, 3);
    // Forgets the calls caused by selecting program 3, so the count below belongs to the start
    // alone.
    host.clear();
    dispatch(e, effMainsChanged, 0, 1);
    // One display update shows that the start selected the program once more, and the number stays
    // at 3.
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
    EXPECT_EQ(dispatch(e, effGetProgram), 3);
    dispatch(e, effClose);
}

} // namespace
