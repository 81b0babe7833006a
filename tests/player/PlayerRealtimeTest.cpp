// The player's audio-thread work allocates nothing, and a format change never
// overlaps it: the performer drives the built module in this process (the
// counting allocator replaces operator new in this binary), and the render
// gate is raced from two threads.
#include "support/CountingAllocator.h"
#include "tools/host/HostedEffect.h"
#include "tools/quillora-player/LivePerformer.h"
#include "tools/quillora-player/RenderGate.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace quillora::player;

TEST(PlayerRealtime, APeriodWithMidiKeyboardControllersAndAnOverfullChordAllocatesNothing) {
    quillora::host::HostedEffect effect(QUILLORA_MODULE_PATH, "quillora");
    // Preparing and resuming come before the counting starts, so what they allocate is not held
    // against the periods.
    effect.prepare(48000.0, 256);
    effect.resume();
    MessageQueue keyboard;
    LivePerformer performer(effect.effect(), keyboard);
    static std::array<float, 256> left, right;
    // The sysex has no closing 0xF7: an incomplete message must not cost an allocation either.
    const unsigned char pedal[] = {0xB0, 64, 127}, program[] = {0xC0, 2}, sysex[] = {0xF0, 0x7E};

    float loudest = 0.0f;
    quillora::test::startCountingAllocations();
    for (int period = 0; period < 8; ++period) {
        keyboard.push({0x90, 48, 100});
        performer.beginPeriod();
        performer.add(3, pedal, sizeof(pedal));
        performer.add(5, sysex, sizeof(sysex));
        // Notes 40 to 84 on one frame are more than the 40 one stretch takes, so the overfull case
        // is met in each period.
        for (int n = 0; n < 45; ++n) {
            const unsigned char on[] = {0x90, static_cast<unsigned char>(40 + n), 90};
            performer.add(10, on, sizeof(on));
        }
        if (period == 4)
            performer.add(100, program, sizeof(program));
        performer.render(left.data(), right.data(), 256);
        // Without a peak to check, a performer that played nothing would pass as free of
        // allocations.
        for (float v : left)
            loudest = std::fmax(loudest, std::fabs(v));
    }
    EXPECT_EQ(quillora::test::stopCountingAllocations(), 0);
    EXPECT_GT(loudest, 0.01f) << "the notes played";
}

TEST(PlayerRealtime, NoRenderRunsWhileTheGateIsHeld) {
    RenderGate gate;
    std::atomic<bool> rendering{false}, changing{false}, stop{false};
    std::atomic<int> overlaps{0}, renders{0}, changes{0};
    std::thread audio([&] {
        while (!stop) {
            if (!gate.enter())
                continue;
            // Each thread raises its own flag before it reads the other's. With sequentially
            // consistent atomics, whichever is second to raise its flag during an overlap sees the
            // first.
            rendering = true;
            overlaps += changing ? 1 : 0;
            ++renders;
            rendering = false;
            gate.leave();
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
        // Closing turns new renders away, then awaitIdle waits for one already inside. The other
        // way round, a render could slip in between the two.
        gate.close();
        gate.awaitIdle();
        changing = true;
        overlaps += rendering ? 1 : 0;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        changing = false;
        ++changes;
        gate.open();
        // Leaves the gate open long enough for the audio thread to get in.
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    stop = true;
    audio.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_GT(renders, 0);
    EXPECT_GT(changes, 0);
}
