// Who owns the values. The host owns the control ports; the instrument owns
// the programs, and the sound follows the current program. A port's value is
// stored into the current program only when the port changes. A program
// chosen inside the plug-in (a MIDI program change, our editor, a preset, a
// restored state, a loaded file) is taken with the ports as they stand: they
// apply again once they change. Our UI then writes the new program's values
// to the ports, so that the host's view and automation agree with the sound.
// Writes it made for a program that another choice replaced before they
// arrived would put that program's values into the new one, so while our UI
// listens they are recognised (exact values, within a short window) and
// dropped; without our UI every change of a port applies.
// Plain state of the audio thread; calls nothing.
#pragma once

#include "engine/Limits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace quillora::lv2 {

class PortAgreement {
public:
    using Values = std::span<const float, kNumParameters>;

    // What the ports hold before the first block: their defaults.
    explicit PortAgreement(Values defaults);

    // Audio thread, each block, for each parameter port: the value to store
    // into the current program, or nothing when the port did not change or
    // the change is our UI's write for a replaced program.
    std::optional<float> portValue(int index, float value);

    // Audio thread: whether our UI is there to write the ports after a
    // choice (from its hello to its goodbye).
    void setUiListening(bool listening);

    // Audio thread: a program was chosen inside the plug-in. `ports` are the
    // ports' values now, `program` the chosen program's; our UI is expected
    // to write the ones that differ.
    void programChosen(Values ports, Values program);

    // Audio thread, after each block: the writes still awaited expire once
    // `frames` add up to the window (about two seconds of audio).
    void elapse(std::int64_t frames, double sampleRate);

    static constexpr double kEchoWindowSeconds = 2.0;

private:
    static constexpr int kStaleEchoes = 4; // per port: writes of replaced choices

    struct Port {
        std::uint32_t seen = 0;               // bits of the last value seen
        std::optional<std::uint32_t> awaited; // the write for the current choice
        std::array<std::optional<std::uint32_t>, kStaleEchoes> stale{};
        int nextStale = 0;
    };
    void forgetEchoes();

    std::array<Port, kNumParameters> ports_{};
    std::int64_t windowFrames_ = 0; // left of the window; 0: no echo awaited
    bool uiListening_ = false;
};

} // namespace quillora::lv2
