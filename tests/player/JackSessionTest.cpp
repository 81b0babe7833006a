// The player's JACK session in this process against a dummy server: a period
// that JACK announces on its notification thread is applied on the thread
// that follows it (the player's main thread, which owns the effect), and no
// period renders in between. What was rendered is read from the performer's
// peak, not from another client of this process: libjack's own handover of
// port buffers is invisible to ThreadSanitizer.
#include "JackRig.h"

#include "tools/host/HostedEffect.h"
#include "tools/quillora-player/JackSession.h"
#include "tools/quillora-player/LivePerformer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace quillora::test;
using namespace quillora::player;

TEST(JackSession, AnAnnouncedPeriodIsAppliedOnTheThreadThatFollowsItAndSilentUntilThen) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quillora-session-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    DummyServer server(48000, 256, dir);
    ASSERT_EQ(setenv("JACK_DEFAULT_SERVER", server.name().c_str(), 1), 0);
    MidiSender control(server.name());
    quillora::host::HostedEffect effect(QUILLORA_MODULE_PATH, "quillora");
    effect.prepare(48000.0, 256);
    effect.resume();
    MessageQueue keyboard;
    LivePerformer performer(effect.effect(), keyboard);
    const std::string name = "qtest-session-" + std::to_string(getpid());
    JackSession session(name.c_str());
    session.activate(performer);

    // The loudest sample of the next tenth of a second.
    const auto level = [&] {
        performer.takePeak();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return performer.takePeak();
    };
    keyboard.push({0x90, 60, 100});
    EXPECT_GT(level(), 1e-3) << "the held note sounds";

    ASSERT_EQ(jack_set_buffer_size(control.client(), 128), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(level(), 0.0f) << "a period rendered before the change was applied";

    std::thread::id appliedOn;
    int appliedFrames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!session.followFormatChange([&](double rate, int frames) {
        appliedOn = std::this_thread::get_id();
        appliedFrames = frames;
        effect.suspend();
        effect.configure(rate, frames);
        effect.resume();
    })) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "no change announced";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(appliedOn, std::this_thread::get_id());
    EXPECT_EQ(appliedFrames, 128);
    EXPECT_FALSE(session.followFormatChange([](double, int) {})) << "applied once";
    keyboard.push({0x90, 64, 100});
    EXPECT_GT(level(), 1e-3) << "sound again after the change";

    session.deactivate();
    std::filesystem::remove_all(dir);
}
