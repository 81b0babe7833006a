// What other threads ask of the engine, handed to the audio thread: a reset
// (program selection, end of a program change), start (smoothers for a sample
// rate) and stop. The asking thread only marks its request in one atomic
// word; the audio thread takes the whole word at the start of its next
// processEvents or render call and carries it out before that call's events.
// The engine thus has a single writer, and neither thread ever waits for the
// other or allocates on the other's behalf. Requests coalesce: any number of
// resets is one, and of start and stop the later one counts (both reset).
// Owns only the word; calls nothing.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

namespace quillora {

class EngineRequests {
public:
    struct Taken {
        bool reset = false;
        bool start = false; // create the smoothers for sampleRate (after any stop)
        bool stop = false;  // release the smoothers
        float sampleRate = 0.0f;
    };

    // Any thread; never waits, allocates nothing.
    void requestReset() { post(kReset, 0, std::nullopt); }
    void requestStart(float sampleRate) { post(kReset | kStart, kStop, sampleRate); }
    void requestStop() { post(kReset | kStop, kStart, std::nullopt); }

    // Whether a reset waits for the audio thread. Any thread.
    bool resetPending() const { return (word_.load(std::memory_order_acquire) & kReset) != 0; }

    // Audio thread, first thing of each entry: everything asked since the
    // last take, at once.
    Taken take() {
        const std::uint64_t word = word_.exchange(0, std::memory_order_acq_rel);
        return {(word & kReset) != 0, (word & kStart) != 0, (word & kStop) != 0,
                std::bit_cast<float>(static_cast<std::uint32_t>(word >> 32))};
    }

private:
    static constexpr std::uint64_t kReset = 1, kStart = 2, kStop = 4;

    void post(std::uint64_t set, std::uint64_t clear, std::optional<float> sampleRate) {
        std::uint64_t word = word_.load(std::memory_order_relaxed);
        std::uint64_t next;
        do {
            next = (word & ~clear) | set;
            if (sampleRate)
                next =
                    (next & 0xFFFFFFFFu) |
                    (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(*sampleRate)) << 32);
        } while (!word_.compare_exchange_weak(word, next, std::memory_order_release,
                                              std::memory_order_relaxed));
    }

    std::atomic<std::uint64_t> word_{0};
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
};

} // namespace quillora
