// The 99 program names, handed from the threads that change them (the worker,
// state restore) to the audio thread, which sends them to our UI but may not
// read the bank's names while another thread writes them. A triple buffer:
// the writer fills a copy of its own and swaps it in, the reader swaps in the
// latest whole copy. Neither side waits or allocates.
#pragma once

#include "lv2/common/Messages.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace quillora::lv2 {

class NamesMailbox {
public:
    explicit NamesMailbox(const ProgramNames& initial) { buffers_.fill(initial); }

    // One writer at a time (the caller holds its lock); never the audio thread.
    void publish(const ProgramNames& names) {
        buffers_[writing_] = names;
        writing_ =
            static_cast<std::uint8_t>(middle_.exchange(static_cast<std::uint8_t>(writing_ | kFresh),
                                                       std::memory_order_acq_rel) &
                                      kIndex);
    }

    // Audio thread: the names published since the last call, or null.
    const ProgramNames* takeFresh() {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0)
            return nullptr;
        reading_ = static_cast<std::uint8_t>(middle_.exchange(reading_, std::memory_order_acq_rel) &
                                             kIndex);
        return &buffers_[reading_];
    }
    // Audio thread: the names taken last (the initial ones before any).
    const ProgramNames& taken() const { return buffers_[reading_]; }

private:
    static constexpr std::uint8_t kIndex = 3, kFresh = 4;
    std::array<ProgramNames, 3> buffers_{};
    std::uint8_t writing_ = 0; // the writer's copy
    std::atomic<std::uint8_t> middle_{1};
    std::uint8_t reading_ = 2; // the reader's copy
};

} // namespace quillora::lv2
