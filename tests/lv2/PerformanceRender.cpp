/*
 * Renders one performance through either plug-in over the same grid of host blocks, so that the
 * outputs can be compared sample by sample. inBlocks() hands each block its slice of events and
 * port changes, and both renderers apply the changes before the block's audio. Within a block the
 * VST path goes on to cut stretches, while the LV2 path passes all events to a single run.
 */
#include "PerformanceRender.h"

#include "tools/host/HostedEffect.h"
#include "tools/host/VstEventList.h"

#include <algorithm>

namespace quillora::test {

namespace {

// Walks the performance in host blocks; `block(start, length, events,
// changes)` renders one.
template <typename Block>
void inBlocks(const Performance& p, std::span<const int> blocks, Block&& block) {
    // These positions only move forward, which is why events and changes must be sorted. `blocks`
    // must not be empty and its sizes must be positive.
    std::size_t event = 0, change = 0, turn = 0;
    for (long long start = 0; start < p.frames;) {
        // The last block is cut to fit: 1000 frames in blocks of 512 give 512 and 488.
        const long long length =
            std::min<long long>(blocks[turn++ % blocks.size()], p.frames - start);
        const std::size_t firstEvent = event, firstChange = change;
        // An event on the boundary belongs to the later block: with blocks of 512, frame 512 opens
        // the second.
        while (event < p.events.size() && p.events[event].frame < start + length)
            ++event;
        while (change < p.changes.size() && p.changes[change].frame < start + length)
            ++change;
        block(start, length, std::span(p.events).subspan(firstEvent, event - firstEvent),
              std::span(p.changes).subspan(firstChange, change - firstChange));
        start += length;
    }
}

} // namespace

Rendered renderWithVstModule(const Performance& p, double sampleRate, std::span<const int> blocks) {
    host::HostedEffect effect(QUILLORA_MODULE_PATH, "quillora-lv2-test");
    effect.prepare(sampleRate, *std::max_element(blocks.begin(), blocks.end()));
    effect.resume();
    Rendered out;
    out.left.resize(static_cast<std::size_t>(p.frames));
    out.right.resize(static_cast<std::size_t>(p.frames));
    host::VstEventList list;
    inBlocks(p, blocks,
             [&](long long start, long long length, std::span<const host::TimedEvent> events,
                 std::span<const PortChange> changes) {
                 // A change acts from its block's start: one at frame 700 is heard from 512 on.
                 for (const PortChange& c : changes)
                     effect.setParameter(c.parameter, c.value);
                 std::size_t next = 0;
                 for (long long at = start; at < start + length;) {
                     const host::Stretch stretch =
                         host::nextStretch(events.subspan(next), at, start + length - at);
                     list.clear();
                     for (const std::size_t last = next + stretch.taken; next < last; ++next) {
                         const host::TimedEvent& e = events[next];
                         // Offsets count from the stretch's start; an event earlier than `at` gets
                         // offset 0 instead of a negative one.
                         list.addMidi(static_cast<int>(std::max(e.frame, at) - at), e.status,
                                      e.data1, e.data2);
                     }
                     // The events go in first, as they apply to the processing call that follows.
                     effect.dispatch(vst::effProcessEvents, 0, 0, list.events());
                     float* outputs[2] = {out.left.data() + at, out.right.data() + at};
                     effect.effect()->processReplacing(effect.effect(), nullptr, outputs,
                                                       static_cast<vst::int32>(stretch.frames));
                     at += stretch.frames;
                 }
             });
    return out;
}

Rendered renderWithLv2(const Performance& p, double sampleRate, std::span<const int> blocks) {
    Lv2Instance plugin(sampleRate);
    Rendered out;
    inBlocks(p, blocks,
             [&](long long start, long long length, std::span<const host::TimedEvent> events,
                 std::span<const PortChange> changes) {
                 for (const PortChange& c : changes)
                     plugin.port(c.parameter) = c.value;
                 // Here offsets count from the host block: frame 700 in the block at 512 becomes
                 // 188.
                 for (const host::TimedEvent& e : events)
                     plugin.midi(static_cast<int>(e.frame - start), e.status, e.data1, e.data2);
                 plugin.run(static_cast<int>(length), &out);
             });
    return out;
}

} // namespace quillora::test
