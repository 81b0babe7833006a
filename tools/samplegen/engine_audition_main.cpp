// samplegen-engine-audition: renders the listening scenes through the engine
// itself (its table preparation, voices, overdrive, treble, modulation and
// pan), with a table file in place of the embedded one, as 44.1 kHz stereo.
// Usage: samplegen-engine-audition TABLE OUTDIR
#include "engine/EngineState.h"
#include "engine/KeyGroups.h"
#include "engine/SampleTable.h"
#include "tools/samplegen/AuditionScenes.h"
#include "tools/samplegen/TableFormat.h"
#include "tools/samplegen/WavFile.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// One MIDI message at a frame counted from the start of the scene. The render loop turns that into
// an offset within a block.
struct MidiAt {
    long long frame;
    std::uint8_t status, key, velocity;
};

constexpr int kRate = 44100;
// Frames per render call. The engine gets its events and its update once per block, about 11.6 ms
// at 44.1 kHz.
constexpr int kBlock = 512;
// Chords at full Volume pass 0 dBFS; the files keep 6 dB of headroom.
constexpr double kFileGain = 0.5;

struct NamedProgram {
    const char* name;
    float values[quillora::kNumParameters];
};
// The first two factory programs: the plain sound, and the hard key shift with
// overdrive and treble lift.
constexpr NamedProgram kPrograms[] = {
    {"plain", {0.5f, 0.5f, 0.5f, 0.5f, 0.65f, 0.5f, 0.0f, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1.0f}},
    {"bright", {1.0f, 0.8f, 0.5f, 0.5f, 0.65f, 0.5f, 0.5f, 0.25f, 0.5f, 0.146f, 0.5f, 0.5f, 1.0f}},
};

// Turns the notes into a time-ordered list of MIDI messages, then feeds a fresh engine block by
// block and collects interleaved stereo. With an engine per call, no voice or effect tail carries
// over from one scene to the next.
std::vector<double> renderScene(const std::vector<std::int16_t>& table,
                                const quillora::samplegen::AuditionScene& scene,
                                const NamedProgram& named) {
    std::vector<MidiAt> midi;
    for (const auto& n : scene.notes) {
        // Seconds become whole frames by cutting off the fraction, so a start of 0.5 s is frame
        // 22050. The end is computed from start plus length, so the two roundings do not add up.
        const auto on = static_cast<long long>(n.start * kRate);
        const auto off = static_cast<long long>((n.start + n.length) * kRate);
        midi.push_back(
            {on, 0x90, static_cast<std::uint8_t>(n.key), static_cast<std::uint8_t>(n.velocity)});
        midi.push_back({off, 0x80, static_cast<std::uint8_t>(n.key), 0});
    }
    // The sort must be stable: messages on the same frame keep the order of the notes. When a key
    // is repeated without a gap, the off of the earlier listed note stays ahead of the on of the
    // next one and does not cut it short.
    std::stable_sort(midi.begin(), midi.end(),
                     [](const MidiAt& a, const MidiAt& b) { return a.frame < b.frame; });

    quillora::Program program;
    for (int i = 0; i < quillora::kNumParameters; ++i)
        program.setValue(i, named.values[i]);
    auto engine = std::make_unique<quillora::EngineState>();
    // The engine holds a bare pointer here, so the table must outlive it. It does, as the caller
    // owns the table and the engine ends with this function.
    engine->samples = table.data();
    engine->startSmoothers(kRate);
    engine->reset();

    const auto frames = static_cast<long long>(scene.seconds * kRate);
    std::vector<double> out;
    // Two values per frame. The loop writes whole blocks, so the result can run past this: one
    // second is 44100 frames, but 87 blocks give 44544, and the vector then grows.
    out.reserve(static_cast<std::size_t>(frames) * 2);
    std::vector<float> left(kBlock), right(kBlock);
    std::size_t next = 0;
    for (long long start = 0; start < frames; start += kBlock) {
        // The order within a block matters: open the event list, hand over this block's messages,
        // update, then render. A message handed over after render would miss its block.
        engine->beginEventList();
        // Because the list is sorted, next only moves forward. A message at frame 1000 belongs to
        // the block starting at 512 and gets offset 488. Messages at or after the end of the last
        // block are not sent.
        while (next < midi.size() && midi[next].frame < start + kBlock) {
            const MidiAt& m = midi[next++];
            engine->handleMidiEvent(static_cast<std::int32_t>(m.frame - start), m.status, m.key,
                                    m.velocity, program);
        }
        engine->update(program, kRate);
        engine->render(program, left.data(), right.data(), kBlock);
        for (int i = 0; i < kBlock; ++i) {
            out.push_back(left[static_cast<std::size_t>(i)] * kFileGain);
            out.push_back(right[static_cast<std::size_t>(i)] * kFileGain);
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: samplegen-engine-audition TABLE OUTDIR\n");
        return 2;
    }
    std::vector<std::int16_t> table(quillora::samplegen::kTableLength);
    std::ifstream in(argv[1], std::ios::binary);
    in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size() * 2));
    if (!in) {
        std::fprintf(stderr, "samplegen-engine-audition: cannot read %s\n", argv[1]);
        return 1;
    }
    // Done once and before the first render, because all renders below read this same table.
    quillora::crossFadeLoops(table, quillora::kKeyGroupTable);
    bool ok = true;
    // Each scene is rendered once per program, and the program's name in the file name keeps the
    // results apart. A failed write does not stop the remaining files.
    for (const NamedProgram& program : kPrograms)
        for (const auto& scene : quillora::samplegen::auditionScenes())
            ok &= quillora::samplegen::writeWav(std::string(argv[2]) + "/engine-" + program.name +
                                                    "-" + scene.name + ".wav",
                                                renderScene(table, scene, program), 2, kRate);
    return ok ? 0 : 1;
}
