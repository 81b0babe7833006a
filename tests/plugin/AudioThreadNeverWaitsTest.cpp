// The audio thread never waits for another thread: while the user-interface
// side of a request (selection, start, stop, sample rate, rename, bank load)
// is held busy for a long time, the audio thread goes on rendering, and no
// processEvents or render call takes longer than a small bound.
#include "plugin/PluginTestSupport.h"
#include "presets/ProgramFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

namespace {

using namespace vst;
using quillora::Plugin;
using quillora::test::dispatch;
using quillora::test::EventList;
using quillora::test::FakeHost;
using Clock = std::chrono::steady_clock;

// Each request is asked on a second thread and put to sleep partway for kHold, while an audio
// thread keeps sending notes and rendering and times its own calls. Most requests are stopped in
// the plugin's request hook, which compares them with heldRequest; the bank load is stopped in its
// stream buffer instead. Both ways end in the one shared Hold, which the audio loop also asks, so
// as to count the calls that finished during the hold. The requests run in order on a single
// plugin, so each begins from the state the one before it left.
constexpr auto kHold = std::chrono::milliseconds(1000);
// A tenth of kHold: a call that waited out the hold would overrun this by far, while ordinary
// scheduling delays still fit.
constexpr auto kLongestCall = std::chrono::milliseconds(100);

// Holds the asking thread for kHold once it is armed, and says when it holds.
class Hold {
public:
    // One arming gives one hold. Arm before the asking thread starts, or the request may run
    // through without stopping.
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        holding_ = false;
    }
    void hold() {
        std::unique_lock lock(mutex_);
        if (!armed_)
            return;
        // Disarmed before the sleep, so a request that comes by the hook again passes straight
        // through.
        armed_ = false;
        holding_ = true;
        // The sleep runs without the mutex. Otherwise holding(), which the audio loop calls, would
        // block for the whole hold and the test would stall the very thread it watches.
        lock.unlock();
        std::this_thread::sleep_for(kHold);
        lock.lock();
        holding_ = false;
    }
    bool holding() {
        std::lock_guard lock(mutex_);
        return holding_;
    }

private:
    std::mutex mutex_;
    bool armed_ = false;
    bool holding_ = false;
};

// A bank file that stops for the hold halfway through, as a slow disk or a
// network folder would.
class HeldBankText : public std::streambuf {
public:
    HeldBankText(std::string text, Hold& hold) : text_(std::move(text)), hold_(hold) {
        // Only the first half is readable at first: of 1000 characters, the reader gets 500 and
        // then has to call underflow. The pointers go into the member text_, not into the
        // moved-from parameter.
        setg(text_.data(), text_.data(), text_.data() + text_.size() / 2);
    }

protected:
    int_type underflow() override {
        // The get area already reaches the end of the text, so the second half has been handed out
        // and this is the real end of the file.
        if (egptr() == text_.data() + text_.size())
            return traits_type::eof();
        hold_.hold();
        // Reading goes on at the old end of the get area, which is the first character not yet
        // read.
        setg(text_.data(), egptr(), text_.data() + text_.size());
        // The character is returned without stepping past it, as underflow must; the stream takes
        // it afterwards.
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    Hold& hold_;
};

struct Request {
    const char* name;
    Plugin::EngineRequest held; // for the hook; the load is held by its file
    std::function<void(Plugin&, Hold&)> ask;
};

TEST(AudioThreadNeverWaits, ForAnyRequestWhoseOtherSideIsHeld) {
    FakeHost host("Other");
    Plugin plugin(&FakeHost::callback);
    AEffect* e = plugin.getAeffect();
    Hold hold;
    // Atomic because the test thread changes it while the plugin is in use and the hook reads it.
    // It is -1 between requests.
    std::atomic<int> heldRequest{-1};
    std::pair<Hold*, std::atomic<int>*> context{&hold, &heldRequest};
    plugin.setRequestHook(
        [](void* c, Plugin::EngineRequest request) {
            // The context comes back as a bare pointer, so this cast has to name exactly the pair
            // type declared above.
            auto* held = static_cast<std::pair<Hold*, std::atomic<int>*>*>(c);
            if (static_cast<int>(request) == held->second->load())
                held->first->hold();
        },
        &context);
    // Set up while nothing is armed, so neither call is held. The rate differs from the 44100
    // requested later, which makes that request a real change.
    dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(e, effMainsChanged, 0, 1);

    std::ostringstream bankFile;
    // Written from the plugin's own programs before any request runs, so the load gets a
    // well-formed bank without the later rename.
    quillora::writeBank(bankFile, plugin.programs().all());

    // The order matters: start follows stop, so the later requests meet a running plugin, and the
    // selection of program 3 comes before the load that must bring back program 0.
    const Request requests[] = {
        {"selection", Plugin::EngineRequest::selection,
         [](Plugin& p, Hold&) { dispatch(p.getAeffect(), effSetProgram, 0, 3); }},
        {"stop", Plugin::EngineRequest::stop,
         [](Plugin& p, Hold&) { dispatch(p.getAeffect(), effMainsChanged, 0, 0); }},
        {"start", Plugin::EngineRequest::start,
         [](Plugin& p, Hold&) { dispatch(p.getAeffect(), effMainsChanged, 0, 1); }},
        {"sample rate", Plugin::EngineRequest::sampleRate,
         [](Plugin& p, Hold&) {
             dispatch(p.getAeffect(), effSetSampleRate, 0, 0, nullptr, 44100.0f);
         }},
        {"rename", Plugin::EngineRequest::rename,
         [](Plugin& p, Hold&) {
             char name[] = "Held Name";
             dispatch(p.getAeffect(), effSetProgramName, 0, 0, name);
         }},
        {"load", static_cast<Plugin::EngineRequest>(-2),
         [&bankFile](Plugin& p, Hold& h) {
             HeldBankText text(bankFile.str(), h);
             std::istream in(&text);
             EXPECT_EQ(quillora::readBank(in, p.programs().all()), quillora::FileReadResult::ok);
             p.setProgram(0); // what Load Bank does after a good read
         }},
    };

    for (const Request& request : requests) {
        SCOPED_TRACE(request.name);
        std::atomic<bool> done{false};
        std::atomic<long> callsDuringHold{0};
        // Not atomic: only the audio thread writes it, and the test reads it after the join.
        Clock::duration longest{};
        std::thread audio([&] {
            std::vector<float> left(256), right(256);
            float* out[2] = {left.data(), right.data()};
            int block = 0;
            while (!done.load()) {
                EventList list;
                // The offset stays below 200, inside the 256-frame block, and the keys run from 40
                // to 89. Block 205 plays key 45 at frame 5. The list is built before the clock
                // starts.
                list.noteOn(block % 200, 40 + block % 50, 100);
                const auto begin = Clock::now();
                dispatch(e, effProcessEvents, 0, 0, list.get());
                const auto between = Clock::now();
                e->processReplacing(e, nullptr, out, 256);
                const auto end = Clock::now();
                // The two calls are measured apart, so each has to keep the bound by itself.
                longest = std::max({longest, between - begin, end - between});
                if (hold.holding())
                    callsDuringHold += 2;
                ++block;
            }
        });
        // The request is chosen first, then the hold is armed, and only then does the asking
        // thread start.
        heldRequest = static_cast<int>(request.held);
        hold.arm();
        std::thread ui([&] { request.ask(plugin, hold); });
        ui.join();
        done = true;
        audio.join();
        heldRequest = -1;
        std::printf("%-12s %ld calls during the hold, longest call %.3f ms\n", request.name,
                    callsDuringHold.load(),
                    std::chrono::duration<double, std::milli>(longest).count());
        // Each block adds 2, so at least 11 blocks must end during the hold. A count of 0 would
        // also show that the request never reached its hold.
        EXPECT_GT(callsDuringHold.load(), 20) << "the audio thread went on while the UI was held";
        EXPECT_LT(longest, kLongestCall)
            << "a call waited " << std::chrono::duration<double, std::milli>(longest).count()
            << " ms";
    }
    EXPECT_EQ(plugin.getProgram(), 0) << "the load selected program 0";
}

} // namespace
