// Who owns the values: the host's ports apply when they change; a program
// chosen inside the plug-in keeps its values against ports that still show
// the old ones, is announced to our UI, and the UI's writes for a program
// that was replaced before they arrived are dropped.
#include "PerformanceRender.h"

#include "core/ProgramBank.h"
#include "lv2/dsp/PortAgreement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillora::test {
namespace {

// The current program's values, as our UI hears them after its hello.
std::vector<float> currentValues(Lv2Instance& plugin, int* number = nullptr) {
    plugin.notices();
    lv2::MessageBuffer hello(plugin.map());
    hello.hello(plugin.urids());
    plugin.send(hello);
    plugin.run(32);
    for (const Notice& n : plugin.notices())
        if (n.type == lv2::MessageType::programShown) {
            if (number != nullptr)
                *number = n.number;
            return n.values;
        }
    return {};
}

std::vector<float> factoryValues(int program) {
    const ProgramBank factory;
    std::vector<float> v;
    for (int i = 0; i < kNumParameters; ++i)
        v.push_back(factory[program].value(i));
    return v;
}

TEST(Lv2PortOwnership, AProgramChangeKeepsItsValuesAgainstPortsShowingTheOldOnes) {
    Lv2Instance plugin;
    plugin.midi(0, 0xC0, 1); // Bright: Hardness 1, Treble 0.8, Overdrv 0.5
    plugin.run(64);
    for (int block = 0; block < 5; ++block)
        plugin.run(64); // the ports still hold Orvella's values
    int number = -1;
    EXPECT_EQ(currentValues(plugin, &number), factoryValues(1));
    EXPECT_EQ(number, 1);
    // A port the host moves now applies to the program chosen.
    plugin.port(2) = 0.9f;
    plugin.run(64);
    std::vector<float> expected = factoryValues(1);
    expected[2] = 0.9f;
    EXPECT_EQ(currentValues(plugin), expected);
}

TEST(Lv2PortOwnership, AProgramChosenInsideIsAnnouncedOnceWithItsValues) {
    Lv2Instance plugin;
    plugin.notices();
    plugin.midi(10, 0xC0, 3);
    plugin.run(64);
    std::vector<Notice> shown;
    for (Notice& n : plugin.notices())
        if (n.type == lv2::MessageType::programShown)
            shown.push_back(n);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 3);
    EXPECT_EQ(shown[0].values, factoryValues(3));
}

TEST(Lv2PortOwnership, OurUisWritesForAReplacedProgramAreDroppedAndItsWritesForTheCurrentApply) {
    Lv2Instance plugin;
    currentValues(plugin); // our UI is there
    // Two choices in quick succession; the UI writes program 3's values
    // (Autopan: ModAmt 0.25) after program 1 (Bright) was chosen.
    plugin.midi(0, 0xC0, 3);
    plugin.run(64);
    plugin.midi(0, 0xC0, 1);
    plugin.run(64);
    const std::vector<float> autopan = factoryValues(3);
    for (int i = 0; i < kNumParameters; ++i)
        plugin.port(i) = autopan[static_cast<std::size_t>(i)];
    plugin.run(64);
    EXPECT_EQ(currentValues(plugin), factoryValues(1)) << "the stale writes changed Bright";
    // Then the writes for Bright arrive and change nothing.
    const std::vector<float> bright = factoryValues(1);
    for (int i = 0; i < kNumParameters; ++i)
        plugin.port(i) = bright[static_cast<std::size_t>(i)];
    plugin.run(64);
    EXPECT_EQ(currentValues(plugin), bright);
    // A user's later move to a value the stale writes held is the user's.
    plugin.port(5) = 0.25f;
    plugin.run(64);
    EXPECT_EQ(currentValues(plugin)[5], 0.25f);
}

TEST(Lv2PortOwnership, WithoutOurUiEveryPortChangeApplies) {
    Lv2Instance plugin;
    plugin.midi(0, 0xC0, 3);
    plugin.run(64);
    plugin.midi(0, 0xC0, 1);
    plugin.run(64);
    plugin.port(5) = 0.25f; // what Autopan holds, but no UI wrote it
    plugin.run(64);
    EXPECT_EQ(currentValues(plugin)[5], 0.25f);
}

TEST(Lv2PortOwnership, PortsSetBeforeTheFirstBlockWithoutStateAreHeard) {
    // A host without state support restores a session through the ports alone.
    Performance p;
    p.events = {{0, 0x90, 60, 100}};
    p.changes = {{0, 1, 0.9f}, {0, 12, 0.3f}};
    p.frames = 4096;
    const std::vector<int> blocks{512};
    const Rendered vst = renderWithVstModule(p, 48000.0, blocks);
    const Rendered lv2 = renderWithLv2(p, 48000.0, blocks);
    EXPECT_EQ(std::memcmp(vst.left.data(), lv2.left.data(), vst.left.size() * sizeof(float)), 0);
}

// ---- the rule on its own

TEST(PortAgreement, EchoesAwaitedForAReplacedChoiceExpireAfterTheWindow) {
    const std::array<float, kNumParameters> zeros{};
    lv2::PortAgreement agreement(zeros);
    agreement.setUiListening(true);
    std::array<float, kNumParameters> first{}, second{};
    first[0] = 0.25f;
    second[0] = 0.75f;
    agreement.programChosen(zeros, first);
    agreement.programChosen(zeros, second);
    agreement.elapse(static_cast<std::int64_t>(48000 * lv2::PortAgreement::kEchoWindowSeconds) + 1,
                     48000.0);
    EXPECT_EQ(agreement.portValue(0, 0.25f), 0.25f)
        << "past the window a stale value is the user's";
}

TEST(PortAgreement, ANanPortIsStoredOnceNotAtEveryBlock) {
    const std::array<float, kNumParameters> zeros{};
    lv2::PortAgreement agreement(zeros);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(agreement.portValue(4, nan).has_value());
    EXPECT_FALSE(agreement.portValue(4, nan).has_value());
}

} // namespace
} // namespace quillora::test
