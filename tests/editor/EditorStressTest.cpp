// The audio thread automates parameters, each change ending in the push to
// the editor, while the UI thread opens, works and closes the editor over and
// over. Under ThreadSanitizer this shows that the push reaches no control
// (close destroys them meanwhile) and takes no lock.
#include "platform/headless/HeadlessWindow.h"
#include "plugin/Plugin.h"
#include "support/FakeHostCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace quillora::test {
namespace {

std::chrono::milliseconds stressDuration() {
    const char* seconds = std::getenv("QUILLORA_STRESS_SECONDS");
    return std::chrono::milliseconds(seconds ? static_cast<int>(std::atof(seconds) * 1000) : 1000);
}

TEST(EditorStress, OpensAndClosesWhileTheAudioThreadAutomates) {
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    vst::AEffect* e = plugin.getAeffect();
    auto dispatch = [e](vst::int32 op, void* ptr = nullptr) {
        return e->dispatcher(e, op, 0, op == vst::effMainsChanged ? 1 : 0, ptr, 0.0f);
    };
    dispatch(vst::effMainsChanged);
    std::atomic<bool> done{false};
    std::atomic<long> pushes{0};

    std::thread audio([&] {
        std::minstd_rand rng(3);
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        while (!done.load()) {
            e->setParameter(e, static_cast<vst::int32>(rng() % 13),
                            static_cast<float>(rng() % 1001) / 1000.0f);
            e->processReplacing(e, nullptr, out, 64);
            ++pushes;
        }
    });

    long opens = 0;
    const auto end = std::chrono::steady_clock::now() + stressDuration();
    std::minstd_rand rng(4);
    while (std::chrono::steady_clock::now() < end) {
        headless::HeadlessParent parent;
        dispatch(vst::effEditOpen, &parent);
        for (int i = 0; i < 4; ++i) {
            parent.window->wheel(96 + 72 * static_cast<int>(rng() % 2), 112, 1.0f);
            dispatch(vst::effEditIdle);
        }
        dispatch(vst::effEditClose);
        dispatch(vst::effEditIdle);
        ++opens;
    }
    done = true;
    audio.join();
    EXPECT_GT(opens, 2);
    EXPECT_GT(pushes.load(), 10);
}

} // namespace
} // namespace quillora::test
