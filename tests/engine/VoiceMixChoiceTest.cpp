#include "support/EngineHarness.h"
#include "support/ForcedVoiceMixPath.h"
#include "support/RendererComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace quillora {
namespace {

using namespace quillora::test;

// Voice counts on both sides of every point where the way of mixing changes
// with the count (path, frame loop or pass, the AVX2 path's scalar last
// group), and the ends.
std::vector<int> countsAroundChoices() {
    ForcedVoiceMixPath byCount(std::nullopt);
    std::set<int> counts = {0, 1, kNumVoices, 13, 14};
    for (int c = 1; c < kNumVoices; ++c)
        if (voiceMixPath(c) != voiceMixPath(c + 1) || c == kFramewiseVoices)
            counts.insert({c, c + 1});
    return {counts.begin(), counts.end()};
}

// A seeded script: every few blocks a new voice count to reach, by note-ons
// at random frames or by note-offs whose fast release fades the voices out
// over the next blocks; blocks of 1 to 300 frames; pedal, volume controller,
// and parameter changes (overdrive on and off, volume, treble, modulation)
// that also fall into silent stretches.
class Script {
public:
    Script(std::uint32_t seed, const std::vector<int>& targets) : rng_(seed), targets_(targets) {}

    std::int32_t blockSize() { return 1 + static_cast<std::int32_t>(rng_() % 300); }

    std::vector<Midi> events(int active, std::int32_t n) {
        if (rng_() % 12 == 0)
            target_ = targets_[rng_() % targets_.size()];
        std::vector<Midi> list;
        const auto frame = [&] { return static_cast<std::int32_t>(rng_() % n); };
        for (int i = active; i < target_ && list.size() < 30; ++i) {
            const int key = 21 + static_cast<int>(rng_() % 88);
            list.push_back(noteOn(frame(), key, 1 + static_cast<int>(rng_() % 127)));
            held_.push_back(key);
        }
        for (int i = target_; i < active && !held_.empty() && list.size() < 30; ++i) {
            const std::size_t k = rng_() % held_.size();
            list.push_back(noteOff(frame(), held_[k]));
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (rng_() % 40 == 0)
            list.push_back(controller(frame(), 64, rng_() % 2 ? 127 : 0));
        if (rng_() % 30 == 0)
            list.push_back(controller(frame(), 7, static_cast<int>(rng_() % 128)));
        std::sort(list.begin(), list.end(),
                  [](const Midi& a, const Midi& b) { return a.frame < b.frame; });
        return list;
    }

    // A parameter change for the coming block, or none.
    void changeParameters(Program& a, Program& b) {
        if (rng_() % 25 != 0)
            return;
        static constexpr int kChanged[] = {kOverdrive, kVolume, kTreble, kModAmt, kModRate};
        const int index = kChanged[rng_() % std::size(kChanged)];
        const float value = static_cast<float>(rng_() % 11) / 10.0f;
        a.setValue(index, value);
        b.setValue(index, value);
    }

private:
    std::mt19937 rng_;
    std::vector<int> targets_;
    int target_ = 0;
    std::vector<int> held_;
};

class VoiceMixChoice : public OnEveryVoiceMixPath {};

TEST_P(VoiceMixChoice, VoiceCountsCrossingEveryChoiceMidBlockMatchTheReference) {
    const std::vector<int> targets = countsAroundChoices();
    const Program start = programWith({{kMaxPoly, 1.0f},
                                       {kRelease, 0.0f},
                                       {kOverdrive, 1.0f},
                                       {kVelSens, 1.0f},
                                       {kTreble, 0.7f},
                                       {kModAmt, 0.8f}});
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        EngineHarness prod(start, 44100.0f, Renderer::production);
        EngineHarness ref(start, 44100.0f, Renderer::reference);
        Script script(seed, targets);
        for (int block = 0; block < 500; ++block) {
            const std::int32_t n = script.blockSize();
            script.changeParameters(prod.program, ref.program);
            const std::vector<Midi> list = script.events(prod.engine.activeVoices, n);
            if (block % 2 == 0)
                compareBlock<double>(prod, ref, list, n);
            else
                compareBlock<float>(prod, ref, list, n);
            if (HasFatalFailure())
                return;
            seen.insert(prod.engine.activeVoices);
        }
    }
    for (int count : targets)
        EXPECT_TRUE(seen.count(count))
            << "the scripts never ended a block with " << count << " voices";
}

INSTANTIATE_TEST_SUITE_P(BlockRenderer, VoiceMixChoice, everyVoiceMixPath(), voiceMixPathTestName);

} // namespace
} // namespace quillora
