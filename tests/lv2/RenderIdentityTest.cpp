// The LV2 plug-in and the VST module are two shells over one core: the same
// MIDI and automation at the same rate and host blocks give the same bits.
#include "PerformanceRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace quillora::test {
namespace {

// Notes, pedal, volume, mod wheel, a program change and all-notes-off,
// several at odd frames inside blocks, and more notes at once than one
// event list holds.
Performance busyPerformance(double rate) {
    Performance p;
    const auto at = [&](double seconds) { return static_cast<long long>(seconds * rate); };
    auto add = [&](double seconds, std::uint8_t s, std::uint8_t d1, std::uint8_t d2) {
        p.events.push_back({at(seconds), s, d1, d2});
    };
    add(0.0, 0x90, 60, 100);
    add(0.0, 0x90, 64, 90);
    add(0.013, 0xB0, 64, 127); // pedal down inside the first blocks
    add(0.05, 0x91, 67, 70);   // channels are all one to the piano
    add(0.21, 0x80, 60, 0);
    add(0.3, 0xB0, 7, 60);  // channel volume
    add(0.31, 0xB0, 1, 90); // mod wheel
    add(0.4, 0xC0, 2, 0);   // program change: Mellow, with a reset
    add(0.4, 0x90, 48, 110);
    add(0.55, 0xB0, 64, 0);
    for (int k = 0; k < 50; ++k) // a cluster of 50 notes at one frame
        add(0.6, 0x90, static_cast<std::uint8_t>(30 + k), static_cast<std::uint8_t>(40 + k));
    add(0.8, 0xB0, 123, 0); // all notes off
    add(0.85, 0x90, 72, 127);
    add(0.9, 0xE0, 0, 64); // pitch bend: not the piano's, ignored alike
    p.changes = {{at(0.1), 1, 0.8f}, {at(0.35), 6, 0.6f}, {at(0.7), 12, 0.4f}, {at(0.7), 10, 0.1f}};
    p.frames = at(1.1);
    return p;
}

struct Case {
    double rate;
    std::vector<int> blocks;
};

std::string describe(const Case& c) {
    std::string s = std::to_string(static_cast<int>(c.rate));
    s.append(" Hz, blocks");
    for (int b : c.blocks)
        s.append(" ").append(std::to_string(b));
    return s;
}

float peak(const std::vector<float>& v) {
    float m = 0.0f;
    for (float x : v)
        m = std::max(m, std::fabs(x));
    return m;
}

TEST(Lv2RenderIdentity, MidiAndAutomationGiveTheVstModulesBitsAtEveryRateAndBlockSplit) {
    const std::vector<Case> cases = {
        {48000.0, {512}}, {44100.0, {64}}, {96000.0, {1024}}, {48000.0, {1, 127, 1000, 333, 4096}},
        {22050.0, {17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        const Performance p = busyPerformance(c.rate);
        const Rendered vst = renderWithVstModule(p, c.rate, c.blocks);
        const Rendered lv2 = renderWithLv2(p, c.rate, c.blocks);
        ASSERT_EQ(lv2.left.size(), vst.left.size());
        EXPECT_GT(peak(vst.left), 0.01f) << "the performance must sound";
        std::size_t first = vst.left.size();
        for (std::size_t i = 0; i < vst.left.size() && first == vst.left.size(); ++i)
            if (std::memcmp(&vst.left[i], &lv2.left[i], sizeof(float)) != 0 ||
                std::memcmp(&vst.right[i], &lv2.right[i], sizeof(float)) != 0)
                first = i;
        EXPECT_EQ(first, vst.left.size()) << "first differing frame";
    }
}

} // namespace
} // namespace quillora::test
