// The audio thread automates parameters, each change ending in the push to
// the editor, while the UI thread opens, works and closes the editor over and
// over. Under ThreadSanitizer this shows that the push reaches no control
// (close destroys them meanwhile) and takes no lock. And two threads setting
// parameters at once leave no knob behind the plug-in's values.
#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "gui/CControl.h"
#include "gui/CFrame.h"
#include "platform/headless/HeadlessWindow.h"
#include "plugin/Plugin.h"
#include "support/FakeHost.h"
#include "support/StressDuration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

namespace quillora::test {
namespace {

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
    const auto end = std::chrono::steady_clock::now() + stressDuration(std::chrono::seconds(1));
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

// Each round both threads set the same parameter to values of their own at
// about the same moment; after the next idle every knob must show what the plug-in
// holds. A push that carried values could land after the other thread's
// newer one and leave the knob on the older value.
TEST(EditorStress, KnobsShowThePluginsValuesAfterTwoThreadsSetParametersAtOnce) {
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    vst::AEffect* e = plugin.getAeffect();
    headless::HeadlessParent parent;
    ASSERT_EQ(e->dispatcher(e, vst::effEditOpen, 0, 0, &parent, 0.0f), 1);
    gui::CFrame& frame = *plugin.ownEditor()->getFrame();
    auto knobOf = [&frame](int parameter) -> gui::CControl* {
        for (const KnobPlace& place : kKnobPlaces)
            if (place.parameter == parameter)
                for (int i = 0; i < frame.getNbViews(); ++i)
                    if (auto* c = dynamic_cast<gui::CControl*>(frame.getView(i));
                        c && c->getTag() == parameter && c->getViewSize() == place.knob)
                        return c;
        return nullptr;
    };

    // Round r starts when `round` becomes r and ends when both have set.
    std::atomic<int> round{0}, finished{0};
    std::atomic<unsigned> spins{0};
    auto setter = [&](int seed) {
        std::minstd_rand rng(static_cast<unsigned>(seed));
        for (int last = 0;;) {
            int r;
            while ((r = round.load()) == last)
                std::this_thread::yield();
            if (r < 0)
                return;
            last = r;
            // A start of its own in each round, so that the two sets meet
            // at every point of each other's push.
            for (unsigned spin = rng() % 512; spin > 0; --spin)
                spins.fetch_add(1, std::memory_order_relaxed);
            e->setParameter(e, r % 13, static_cast<float>(seed) / 4.0f);
            finished.fetch_add(1);
        }
    };
    std::thread first(setter, 1), second(setter, 2);

    int stale = 0, rounds = 0;
    const auto end = std::chrono::steady_clock::now() + stressDuration(std::chrono::seconds(1));
    while (std::chrono::steady_clock::now() < end && stale == 0) {
        finished.store(0);
        round.store(++rounds);
        while (finished.load() < 2)
            std::this_thread::yield();
        e->dispatcher(e, vst::effEditIdle, 0, 0, nullptr, 0.0f);
        for (int i = 0; i < 13; ++i)
            if (knobOf(i)->getValue() != plugin.getParameter(i)) {
                ADD_FAILURE() << "round " << rounds << ": knob " << i << " shows "
                              << knobOf(i)->getValue() << ", the plug-in holds "
                              << plugin.getParameter(i);
                ++stale;
            }
    }
    round.store(-1);
    first.join();
    second.join();
    e->dispatcher(e, vst::effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_GT(rounds, 100);
}

} // namespace
} // namespace quillora::test
