#include "OfflineRenderer.h"

#include "tools/quillora-render/host/VstEventList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillora::render {

namespace {

// The instrument keeps this many note events per list; more wait a block.
constexpr int kNotesPerList = 40;
// Below this peak (-100 dBFS) for kQuietSeconds the tail is over.
constexpr float kSilence = 1e-5f;
constexpr double kQuietSeconds = 0.1;
constexpr double kFadeSeconds = 1.0;

bool queuesANote(const TimedMessage& m) {
    std::uint8_t kind = m.status & 0xF0;
    return kind == 0x80 || kind == 0x90 || (kind == 0xB0 && (m.data1 == 64 || m.data1 == 66));
}

// Controllers and program changes act when their list arrives, whatever the
// frame: a block ends just before them so that they act at their own frame.
bool actsOnArrival(const TimedMessage& m) {
    std::uint8_t kind = m.status & 0xF0;
    return kind == 0xB0 || kind == 0xC0;
}

} // namespace

OfflineRenderer::OfflineRenderer(vst::AEffect* effect, const RenderSettings& settings)
    : effect_(effect), settings_(settings) {}

long long OfflineRenderer::render(const MidiSequence& sequence, const BlockSink& sink,
                                  const ProgressSink& progress, const std::atomic<bool>& cancel,
                                  bool* completed) {
    const double rate = settings_.sampleRate;
    const int block = settings_.blockSize;
    std::vector<long long> frames;
    frames.reserve(sequence.messages.size());
    for (const TimedMessage& m : sequence.messages)
        frames.push_back(std::llround(std::max(0.0, m.seconds) * rate));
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
        const bool performing = next < frames.size() || at < endFrame;
        if (!performing && (quiet >= quietNeeded || (fadeEnd >= 0 && at >= fadeEnd))) {
            *completed = true;
            break;
        }
        long long n = block;
        if (performing && next == frames.size())
            n = std::min<long long>(n, endFrame - at);
        // Where this block must end: before a controller, or before a note
        // event that would overflow the instrument's list.
        int notes = 0;
        for (size_t i = next; i < frames.size() && frames[i] < at + n; ++i) {
            const TimedMessage& m = sequence.messages[i];
            long long f = std::max(frames[i], at);
            bool overflow = queuesANote(m) && notes == kNotesPerList;
            if (f > at && (actsOnArrival(m) || overflow)) {
                n = f - at;
                break;
            }
            if (overflow) { // more than a list holds at one frame: the rest one frame later
                n = 1;
                break;
            }
            notes += queuesANote(m) ? 1 : 0;
        }
        list.clear();
        notes = 0;
        for (; next < frames.size() && frames[next] < at + n; ++next) {
            const TimedMessage& m = sequence.messages[next];
            if (queuesANote(m) && ++notes > kNotesPerList)
                break; // the rest start the next block, at its first frame
            list.addMidi(static_cast<int>(std::max(frames[next], at) - at), m.status, m.data1,
                         m.data2);
        }
        if (!performing && fadeEnd < 0 && at >= tailLimit) {
            // A tail that would not end (a pedal held past the end): stop every
            // note the way a host's transport does, and let it fade.
            for (std::uint8_t channel = 0; channel < 16; ++channel) {
                list.addMidi(0, 0xB0 | channel, 64, 0);
                list.addMidi(0, 0xB0 | channel, 123, 0);
            }
            fadeEnd = at + std::llround(kFadeSeconds * rate);
        }
        effect_->dispatcher(effect_, vst::effProcessEvents, 0, 0, list.events(), 0.0f);
        effect_->processReplacing(effect_, nullptr, outputs, static_cast<vst::int32>(n));
        sink(left.data(), right.data(), static_cast<int>(n));
        at += n;

        float loudest = 0.0f;
        for (long long i = 0; i < n; ++i)
            loudest = std::max({loudest, std::fabs(left[i]), std::fabs(right[i])});
        quiet = (!performing && loudest < kSilence) ? quiet + n : 0;
        progress({static_cast<double>(at) / rate,
                  endFrame > 0 ? std::min(1.0, static_cast<double>(at) / endFrame) : 1.0});
    }
    return at;
}

} // namespace quillora::render
