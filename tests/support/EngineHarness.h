// A started engine with one program, driven by MIDI bytes and rendered into
// vectors: the fixture of the engine tests, usable by plug-in tests too.
#pragma once

#include "engine/EngineState.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quillora::test {

// The default record: every program of a fresh bank starts from it.
Program defaultProgram();
// The default record with some values replaced: {{kTreble, 0.8f}, ...}.
Program programWith(std::initializer_list<std::pair<int, float>> values);

struct Midi {
    std::int32_t frame;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
};

inline Midi noteOn(std::int32_t frame, int key, int velocity) {
    return {frame, 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)};
}
inline Midi noteOff(std::int32_t frame, int key) {
    return {frame, 0x80, static_cast<std::uint8_t>(key), 0};
}
inline Midi controller(std::int32_t frame, int number, int value) {
    return {frame, 0xB0, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value)};
}
inline Midi programChange(std::int32_t frame, int program) {
    return {frame, 0xC0, static_cast<std::uint8_t>(program), 0};
}

struct Stereo {
    std::vector<double> left;
    std::vector<double> right;
};

enum class Renderer { production, reference };

class EngineHarness {
public:
    explicit EngineHarness(const Program& program = defaultProgram(), float sampleRate = 44100.0f,
                           Renderer renderer = Renderer::production);

    EngineState engine;
    Program program;
    float sampleRate;
    Renderer renderer;
    std::vector<int> programChanges; // what handleMidiEvent asked the caller to select

    // One event list, as processEvents hands it over. A program change resets
    // the engine here, as the plug-in's setProgram does.
    void send(std::initializer_list<Midi> events);
    void send(const std::vector<Midi>& events);
    // update + one render call.
    Stereo render(std::int32_t frames);
    std::vector<float> renderFloatLeft(std::int32_t frames, std::vector<float>* right = nullptr);
};

} // namespace quillora::test
