// Keeps a change of sample rate or period (suspend, new values, resume, made
// on a JACK notification thread) from overlapping a render on the audio
// thread, without a lock: the audio thread marks each period busy and skips
// it while a change is held; the changing thread holds, then waits until the
// period under way has ended. Sequentially consistent on both sides, so that
// either the audio thread sees the hold or the holder sees it busy.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>

namespace quillora::player {

class RenderGate {
public:
    // Audio thread, once per period: true when it may render; then leave().
    bool enter() {
        busy_.store(true);
        if (held_.load()) {
            busy_.store(false);
            return false;
        }
        return true;
    }
    void leave() { busy_.store(false); }

    // One other thread at a time: from hold() until release() no render runs.
    void hold() {
        held_.store(true);
        while (busy_.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    void release() { held_.store(false); }

private:
    std::atomic<bool> busy_{false};
    std::atomic<bool> held_{false};
};

} // namespace quillora::player
