// Keeps an engine reset requested off the audio thread from overlapping a
// block. A tiny spin lock: the audio thread holds it for each of its calls
// (processEvents, processReplacing, processDoubleReplacing); another thread
// holds it only around reset, start or stop (setProgram, finishProgramChange,
// resume/suspend). Neither side ever holds it for more than one call, so the
// audio thread waits at most for one reset (microseconds).
//
// Usage in Plugin (the guard is not recursive):
//   UI side:    { std::lock_guard g(guard); setProgram(p); }  // resets inside
//   audio side: { std::lock_guard g(guard); ...processEvents body... }
//   A MIDI program change arrives inside the audio side's lock: the event
//   handler only returns the program number, and processEvents selects it
//   with the unguarded selection (do not lock again there).
#pragma once

#include <atomic>
#include <thread>

namespace quillora {

class EngineGuard {
public:
    // Either thread. Spins briefly, then yields: the holder of the other side
    // needs it for one call only, and may itself be waiting for the CPU.
    void lock() {
        int spins = 0;
        while (locked_.exchange(true, std::memory_order_acquire)) {
            while (locked_.load(std::memory_order_relaxed)) {
                if (++spins > 64)
                    std::this_thread::yield();
            }
        }
    }
    bool try_lock() { return !locked_.exchange(true, std::memory_order_acquire); }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

} // namespace quillora
