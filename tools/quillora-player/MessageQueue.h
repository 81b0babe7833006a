// Short MIDI messages from the UI thread (the computer keyboard) to the audio
// thread: one writer, one reader, a fixed ring of slots, no lock and no
// allocation after construction. A full ring drops the newest message.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quillora::player {

struct MidiMessage {
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    bool operator==(const MidiMessage&) const = default;
};

class MessageQueue {
public:
    // UI thread.
    bool push(MidiMessage message) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t next = (tail + 1) % kSlots;
        if (next == head_.load(std::memory_order_acquire))
            return false;
        slots_[tail] = message;
        tail_.store(next, std::memory_order_release);
        return true;
    }
    // Audio thread.
    bool pop(MidiMessage& message) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire))
            return false;
        message = slots_[head];
        head_.store((head + 1) % kSlots, std::memory_order_release);
        return true;
    }

private:
    static constexpr std::size_t kSlots = 256;
    std::array<MidiMessage, kSlots> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

} // namespace quillora::player
