/*
 * Decides whether a port's change goes into the current program or is a late write for a program
 * already replaced. programChosen notes the value expected at each port, portValue compares
 * changes with these notes, and elapse, run after each block, clears them when the window ends.
 */
#include "lv2/dsp/PortAgreement.h"

#include <bit>

namespace quillora::lv2 {

namespace {
// Bits, not values: a NaN port compares equal to itself, so it is not
// stored again at every block.
std::uint32_t bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}
} // namespace

PortAgreement::PortAgreement(Values defaults) {
    for (int i = 0; i < kNumParameters; ++i)
        ports_[static_cast<std::size_t>(i)].seen = bits(defaults[static_cast<std::size_t>(i)]);
}

std::optional<float> PortAgreement::portValue(int index, float value) {
    Port& port = ports_[static_cast<std::size_t>(index)];
    const std::uint32_t b = bits(value);
    if (b == port.seen)
        return std::nullopt;
    port.seen = b;
    if (port.awaited == b) {
        // The write for the current choice: nothing older follows it.
        port.awaited.reset();
        port.stale.fill(std::nullopt);
        return value;
    }
    // A dropped write uses up its entry, so the same value set again later can apply.
    for (std::optional<std::uint32_t>& old : port.stale)
        if (old == b) {
            old.reset();
            return std::nullopt;
        }
    return value;
}

void PortAgreement::setUiListening(bool listening) {
    uiListening_ = listening;
    if (!listening)
        forgetEchoes();
}

void PortAgreement::programChosen(Values ports, Values program) {
    for (int i = 0; i < kNumParameters; ++i) {
        Port& port = ports_[static_cast<std::size_t>(i)];
        port.seen = bits(ports[static_cast<std::size_t>(i)]);
        if (!uiListening_)
            continue;
        // Port at 0.2, a choice with 0.7, then one with 0.4 before the write arrives: 0.7 becomes
        // stale and 0.4 is awaited. A fifth stale value overwrites the oldest of the four.
        if (port.awaited) {
            port.stale[static_cast<std::size_t>(port.nextStale)] = port.awaited;
            port.nextStale = (port.nextStale + 1) % kStaleEchoes;
        }
        const std::uint32_t wanted = bits(program[static_cast<std::size_t>(i)]);
        port.awaited = wanted != port.seen ? std::optional<std::uint32_t>(wanted) : std::nullopt;
    }
    windowFrames_ = -1; // set by the next elapse, which knows the rate
}

void PortAgreement::elapse(std::int64_t frames, double sampleRate) {
    if (windowFrames_ == 0)
        return;
    if (windowFrames_ < 0) {
        // A NaN rate fails both comparisons and also takes 48000, which gives a window of 2.0 *
        // 48000 = 96000 frames.
        const double rate = sampleRate > 0.0 && sampleRate < 1.0e7 ? sampleRate : 48000.0;
        windowFrames_ = static_cast<std::int64_t>(kEchoWindowSeconds * rate);
    }
    windowFrames_ -= frames;
    if (windowFrames_ <= 0) {
        windowFrames_ = 0;
        forgetEchoes();
    }
}

void PortAgreement::forgetEchoes() {
    for (Port& port : ports_) {
        port.awaited.reset();
        port.stale.fill(std::nullopt);
    }
}

} // namespace quillora::lv2
