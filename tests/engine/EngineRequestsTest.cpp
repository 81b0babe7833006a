// The hand-over of other threads' requests to the audio thread: what one take
// carries after any order of requests, and that nothing is lost or doubled
// while another thread keeps asking.
#include "engine/EngineRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace quillora {
namespace {

TEST(EngineRequests, ATakeCarriesEverythingAskedSinceTheLastOne) {
    EngineRequests requests;
    EXPECT_FALSE(requests.take().reset) << "nothing asked";

    struct Case {
        const char* order;
        void (*ask)(EngineRequests&);
        bool start, stop;
        float rate;
    };
    const Case cases[] = {
        {"reset", [](EngineRequests& r) { r.requestReset(); }, false, false, 0.0f},
        {"start", [](EngineRequests& r) { r.requestStart(44100.0f); }, true, false, 44100.0f},
        {"stop", [](EngineRequests& r) { r.requestStop(); }, false, true, 0.0f},
        {"stop, start",
         [](EngineRequests& r) {
             r.requestStop();
             r.requestStart(48000.0f);
         },
         true, false, 48000.0f},
        {"start, stop",
         [](EngineRequests& r) {
             r.requestStart(96000.0f);
             r.requestStop();
         },
         false, true, 0.0f},
        {"start, start, reset",
         [](EngineRequests& r) {
             r.requestStart(22050.0f);
             r.requestStart(8000.0f);
             r.requestReset();
         },
         true, false, 8000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        c.ask(requests);
        EXPECT_TRUE(requests.resetPending());
        const EngineRequests::Taken taken = requests.take();
        EXPECT_TRUE(taken.reset) << "every request resets";
        EXPECT_EQ(taken.start, c.start);
        EXPECT_EQ(taken.stop, c.stop);
        if (c.start) {
            EXPECT_EQ(taken.sampleRate, c.rate);
        }
        EXPECT_FALSE(requests.resetPending()) << "taken once";
    }
}

// Each request made while the other thread takes is seen by exactly one take.
TEST(EngineRequests, ConcurrentRequestsAreNeverLost) {
    EngineRequests requests;
    std::atomic<bool> done{false};
    long taken = 0;
    std::thread audio([&] {
        while (!done.load())
            taken += requests.take().reset ? 1 : 0;
        taken += requests.take().reset ? 1 : 0;
    });
    for (int i = 0; i < 20000; ++i) {
        requests.requestReset();
        while (requests.resetPending())
            std::this_thread::yield();
    }
    done = true;
    audio.join();
    EXPECT_EQ(taken, 20000);
}

} // namespace
} // namespace quillora
