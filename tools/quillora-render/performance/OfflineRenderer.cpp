/*
 * Turns message times into frame positions, then runs the effect stretch by stretch, handing over
 * the events of each stretch before asking for its audio. One frame counter runs through two
 * phases: the performance, until the events are used up and the end frame is reached, and then the
 * tail. The tail ends after enough unbroken quiet, or a second after all notes were told to stop.
 */
#include "OfflineRenderer.h"

#include "tools/host/BlockStretches.h"
#include "tools/host/VstEventList.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace quillora::render {

namespace {

// Below this peak (-100 dBFS) for kQuietSeconds the tail is over.
constexpr float kSilence = 1e-5f;
constexpr double kQuietSeconds = 0.1;
constexpr double kFadeSeconds = 1.0;

} // namespace

// The pointer is kept as given, so the effect must outlive the calls to render; the settings are
// copied.
OfflineRenderer::OfflineRenderer(vst::AEffect* effect, const RenderSettings& settings)
    : effect_(effect), settings_(settings) {}

long long OfflineRenderer::render(const MidiSequence& sequence, const BlockSink& sink,
                                  const ProgressSink& progress, const std::atomic<bool>& cancel,
                                  bool* completed) {
    const double rate = settings_.sampleRate;
    const int block = settings_.blockSize;
    std::vector<host::TimedEvent> events;
    events.reserve(sequence.messages.size());
    for (const TimedMessage& m : sequence.messages)
        events.push_back(
            {std::llround(std::max(0.0, m.seconds) * rate), m.status, m.data1, m.data2});
    const long long endFrame = std::llround(std::max(0.0, sequence.endSeconds) * rate);
    const long long tailLimit = endFrame + std::llround(settings_.maxTailSeconds * rate);
    const long long quietNeeded = std::llround(kQuietSeconds * rate);

    std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
    float* outputs[2] = {left.data(), right.data()};
    host::VstEventList list;
    size_t next = 0;
    long long at = 0, quiet = 0, fadeEnd = -1;
    *completed = false;
    while (!cancel.load(std::memory_order_relaxed)) {
        const bool performing = next < events.size() || at < endFrame;
        if (!performing && (quiet >= quietNeeded || (fadeEnd >= 0 && at >= fadeEnd))) {
            *completed = true;
            break;
        }
        long long n = block;
        // With the events used up, the request is cut at endFrame, so that the quiet count starts
        // there: with endFrame 1000 and `at` 512, n is 488 instead of 512.
        if (performing && next == events.size())
            n = std::min<long long>(n, endFrame - at);
        const host::Stretch stretch = host::nextStretch(std::span(events).subspan(next), at, n);
        n = stretch.frames;
        list.clear();
        for (const size_t last = next + stretch.taken; next < last; ++next) {
            const host::TimedEvent& e = events[next];
            // Offsets count from the start of the stretch; an event already behind `at` gets
            // offset 0 instead of a negative one.
            list.addMidi(static_cast<int>(std::max(e.frame, at) - at), e.status, e.data1, e.data2);
        }
        if (!performing && fadeEnd < 0 && at >= tailLimit) {
            // A tail that would not end (a pedal held past the end): stop every
            // note the way a host's transport does, and let it fade.
            for (std::uint8_t channel = 0; channel < 16; ++channel) {
                // Controller 64 at 0 lifts the pedal before controller 123 ends the notes, since a
                // held pedal would keep them sounding.
                list.addMidi(0, 0xB0 | channel, 64, 0);
                list.addMidi(0, 0xB0 | channel, 123, 0);
            }
            // Leaving -1 also keeps the stop messages from being sent again in later stretches.
            fadeEnd = at + std::llround(kFadeSeconds * rate);
        }
        effect_->dispatcher(effect_, vst::effProcessEvents, 0, 0, list.events(), 0.0f);
        effect_->processReplacing(effect_, nullptr, outputs, static_cast<vst::int32>(n));
        sink(left.data(), right.data(), static_cast<int>(n));
        at += n;

        float loudest = 0.0f;
        for (long long i = 0; i < n; ++i)
            loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
        // One sample at or above the threshold restarts the count. At 48000 Hz the tail needs 4800
        // quiet frames, which ten stretches of 512 cover.
        quiet = (!performing && loudest < kSilence) ? quiet + n : 0;
        progress({static_cast<double>(at) / rate,
                  endFrame > 0 ? std::min(1.0, static_cast<double>(at) / endFrame) : 1.0});
    }
    return at;
}

} // namespace quillora::render
