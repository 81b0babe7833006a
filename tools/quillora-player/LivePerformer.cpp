/*
 * Renders one period from keyboard messages and the caller's timed events. beginPeriod starts a
 * new list with the keyboard messages at frame 0, add appends to it, and render cuts the period
 * into stretches, giving the plug-in each stretch's events before asking for its sound. The
 * loudest sample then raises the atomic peak_.
 */
#include "LivePerformer.h"

#include <cmath>

namespace quillora::player {

LivePerformer::LivePerformer(vst::AEffect* effect, MessageQueue& keyboard)
    : effect_(effect), keyboard_(keyboard), events_(kEventsPerPeriod), list_(kEventsPerPeriod) {}

void LivePerformer::beginPeriod() {
    count_ = 0;
    MidiMessage m{};
    // The size is tested before the pop, so a message that finds no slot stays queued for the next
    // period.
    while (count_ < events_.size() && keyboard_.pop(m))
        events_[count_++] = {0, m.status, m.data1, m.data2};
}

void LivePerformer::add(long long frame, const unsigned char* bytes, std::size_t size) {
    // Channel messages only: SysEx and system messages mean nothing here.
    if (size == 0 || size > 3 || bytes[0] < 0x80 || bytes[0] >= 0xF0 || count_ == events_.size())
        return;
    // A missing data byte becomes 0: the two bytes C0 05 are stored as C0 05 00.
    events_[count_++] = {frame, bytes[0], size > 1 ? bytes[1] : std::uint8_t{0},
                         size > 2 ? bytes[2] : std::uint8_t{0}};
}

void LivePerformer::render(float* left, float* right, int frames) {
    std::span<const host::TimedEvent> pending(events_.data(), count_);
    long long at = 0;
    while (at < frames) {
        const host::Stretch stretch = host::nextStretch(pending, at, frames - at);
        list_.clear();
        // Frames become offsets from the stretch's start, and late ones become 0: with at = 64,
        // frame 70 gives 6 and frame 10 gives 0.
        for (const host::TimedEvent& e : pending.first(stretch.taken))
            list_.addMidi(static_cast<int>((e.frame > at ? e.frame : at) - at), e.status, e.data1,
                          e.data2);
        pending = pending.subspan(stretch.taken);
        float* outputs[2] = {left + at, right + at};
        effect_->dispatcher(effect_, vst::effProcessEvents, 0, 0, list_.events(), 0.0f);
        effect_->processReplacing(effect_, nullptr, outputs,
                                  static_cast<vst::int32>(stretch.frames));
        at += stretch.frames;
    }
    float loudest = 0.0f;
    for (int i = 0; i < frames; ++i)
        loudest = std::fmax(loudest, std::fmax(std::fabs(left[i]), std::fabs(right[i])));
    // takePeak may have emptied it meanwhile: only ever raise what is there.
    float kept = peak_.load(std::memory_order_relaxed);
    // A failed exchange reloads kept, so the loop ends once peak_ is at least as high as loudest.
    while (loudest > kept &&
           !peak_.compare_exchange_weak(kept, loudest, std::memory_order_relaxed)) {
    }
}

} // namespace quillora::player
