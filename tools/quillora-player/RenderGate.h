// Keeps a change of sample rate or period (suspend, new values, resume) from
// overlapping a render on the audio thread, without a lock: the audio thread
// marks each period busy and renders silence instead while the gate is
// closed; the thread that applies the change waits until the period under way
// has ended. Sequentially consistent on both sides, so that either the audio
// thread sees the gate closed or the waiting thread sees it busy.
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
        if (closed_.load()) {
            busy_.store(false);
            return false;
        }
        return true;
    }
    void leave() { busy_.store(false); }

    // Other threads, serialised by their owner: from close() until open() no
    // render starts; awaitIdle() returns once none is under way.
    void close() { closed_.store(true); }
    void awaitIdle() const {
        while (busy_.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    void open() { closed_.store(false); }

private:
    std::atomic<bool> busy_{false};
    std::atomic<bool> closed_{false};
};

} // namespace quillora::player
