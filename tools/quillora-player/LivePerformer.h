// The audio-thread half of the player: hands one period's MIDI (the computer
// keyboard's messages first, at the period's start) to the effect and renders
// it into the two output buffers, cut into stretches at controllers as the
// instrument needs, and keeps the loudest sample for whoever reports it.
// Allocates nothing, takes no lock, makes no system call after construction;
// talks to the effect only through its record.
#pragma once

#include "MessageQueue.h"
#include "tools/host/BlockStretches.h"
#include "tools/host/FixedEventList.h"

#include <atomic>
#include <span>
#include <vector>

namespace quillora::player {

class LivePerformer {
public:
    // MIDI messages kept per period; more are dropped.
    static constexpr int kEventsPerPeriod = 1024;

    LivePerformer(vst::AEffect* effect, MessageQueue& keyboard);

    // Audio thread: the period's messages go in through add, then render.
    void beginPeriod();
    void add(long long frame, const unsigned char* bytes, std::size_t size);
    void render(float* left, float* right, int frames);

    // Any thread: the largest magnitude rendered since the last call.
    float takePeak() { return peak_.exchange(0.0f, std::memory_order_relaxed); }

private:
    vst::AEffect* effect_;
    MessageQueue& keyboard_;
    std::vector<host::TimedEvent> events_;
    std::size_t count_ = 0;
    host::FixedEventList list_;
    std::atomic<float> peak_{0.0f};
};

} // namespace quillora::player
