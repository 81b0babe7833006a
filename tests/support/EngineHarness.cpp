/*
 * The harness owns an engine and the program it plays, and tests alternate between send, which
 * queues events, and a render call, which consumes them. Both render functions refresh the engine
 * from the program first, so a test may edit the public fields between calls. The renderer field
 * picks the production or the reference path over the same engine state.
 */
#include "support/EngineHarness.h"

#include "support/ReferenceRenderer.h"

namespace quillora::test {

Program defaultProgram() {
    static constexpr std::array<float, kNumParameters> kDefaults{
        0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 1.0f};
    Program p;
    for (int i = 0; i < kNumParameters; ++i)
        p.setValue(i, kDefaults[i]);
    p.setName("Empty");
    return p;
}

Program programWith(std::initializer_list<std::pair<int, float>> values) {
    Program p = defaultProgram();
    // Pairs are applied in order, so the last one wins when an index is repeated.
    for (const auto& [index, value] : values)
        p.setValue(index, value);
    return p;
}

EngineHarness::EngineHarness(const Program& p, float rate, Renderer r)
    : program(p), sampleRate(rate), renderer(r) {
    engine.startSmoothers(sampleRate);
    engine.reset();
}

void EngineHarness::send(std::initializer_list<Midi> events) {
    send(std::vector<Midi>(events));
}

void EngineHarness::send(const std::vector<Midi>& events) {
    // Each send opens a new event list, so events meant for one render call belong in one send.
    engine.beginEventList();
    for (const Midi& m : events) {
        const int p = engine.handleMidiEvent(m.frame, m.status, m.data1, m.data2, program);
        if (p != kNoProgramChange) {
            // The number is only recorded: the harness keeps its program, and the remaining events
            // are handled by the engine just reset.
            programChanges.push_back(p);
            engine.reset();
        }
    }
}

Stereo EngineHarness::render(std::int32_t frames) {
    Stereo out;
    // Prefilled with -1 so that a frame the renderer fails to write shows up instead of passing
    // for silence. A negative count gives empty vectors, yet reaches the renderer unchanged.
    out.left.assign(frames > 0 ? frames : 0, -1.0);
    out.right.assign(frames > 0 ? frames : 0, -1.0);
    engine.update(program, sampleRate);
    if (renderer == Renderer::production)
        engine.render(program, out.left.data(), out.right.data(), frames);
    else
        referenceRender(engine, program, out.left.data(), out.right.data(), frames);
    return out;
}

std::vector<float> EngineHarness::renderFloatLeft(std::int32_t frames, std::vector<float>* right) {
    std::vector<float> left(frames > 0 ? frames : 0, -1.0f);
    std::vector<float> r(left.size(), -1.0f);
    engine.update(program, sampleRate);
    if (renderer == Renderer::production)
        engine.render(program, left.data(), r.data(), frames);
    else
        referenceRender(engine, program, left.data(), r.data(), frames);
    if (right)
        *right = std::move(r);
    return left;
}

} // namespace quillora::test
