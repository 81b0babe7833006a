// render_comparison: the same sound on every machine. Renders the demo and MIDI
// fixtures through the plug-in's effect record, as the offline renderer plays
// them, once on every voice-mix path this machine has, and requires the float
// renders of all paths to be identical bit for bit. Then
//   --write DIR    writes each piece's render to DIR/<piece>.f32, and
//   --compare DIR  requires each path's render to equal those files: the
//                  renders of another machine (the aarch64 stage compares its
//                  own with those of x86-64).
// The plug-in is built in, not loaded, so that the test hook can force paths.
#include "engine/VoiceMix.h"
#include "module/SmfBuilder.h"
#include "plugin/CreateEffect.h"
#include "support/AvailableVoiceMixPaths.h"
#include "support/FakeHostCallback.h"
#include "tools/quillora-render/DemoPhrase.h"
#include "tools/quillora-render/MidiFileReader.h"
#include "tools/quillora-render/OfflineRenderer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quillora;
using quillora::render::MidiSequence;
using quillora::test::SmfTrack;

// 480 ticks a quarter at the default 120 bpm: a tick is 1/960 s.
constexpr std::uint16_t kDivision = 480;

std::uint8_t byte(int v) {
    return static_cast<std::uint8_t>(v);
}

// Every key from 0 to 127 in turn, overlapping, at velocities all over the
// range, half of it under the sustain pedal.
MidiSequence everyKey() {
    SmfTrack t;
    for (int key = 0; key < 128; ++key) {
        if (key == 40)
            t.event(0, {0xB0, 64, 127});
        if (key == 88)
            t.event(0, {0xB0, 64, 0});
        t.event(0, {0x90, byte(key), byte(1 + key * 37 % 127)});
        t.event(60, {0x80, byte(key), 0});
    }
    t.end(960);
    return render::parseMidiFile(test::smfFile(0, kDivision, {t}));
}

// Chords that pile up past the 32 voices, so that voices are taken over, under
// the mod wheel and channel volume, with program changes between them.
MidiSequence fullPolyphony() {
    SmfTrack t;
    int step = 0;
    for (int program : {1, 2, 4}) {
        t.event(0, {0xC0, byte(program)});
        for (int note = 0; note < 40; ++note) {
            const int key = 24 + (note * 7 + program) % 80;
            t.event(20, {0x90, byte(key), byte(40 + (note * 13 + step) % 88)});
            t.event(0, {0xB0, 1, byte(note * 3)});
            ++step;
        }
        t.event(240, {0xB0, 7, byte(40 + 20 * program)});
        t.event(480, {0xB0, 123, 0});
    }
    t.end(480);
    return render::parseMidiFile(test::smfFile(0, kDivision, {t}));
}

struct Piece {
    const char* name;
    std::function<MidiSequence()> sequence;
    double sampleRate;
    int blockSize;
    int program;
    unsigned parameterSeed; // 0: the program as it stands, else every parameter drawn
};

const Piece kPieces[] = {
    {"demo-48000-512", render::demoPhrase, 48000.0, 512, 0, 0},
    {"demo-44100-37", render::demoPhrase, 44100.0, 37, 0, 0},
    {"every-key-96000-128", everyKey, 96000.0, 128, 0, 0},
    {"every-key-22050-1000-drawn", everyKey, 22050.0, 1000, 0, 7},
    {"full-polyphony-44100-256", fullPolyphony, 44100.0, 256, 1, 0},
    {"full-polyphony-32000-64-drawn", fullPolyphony, 32000.0, 64, 3, 21},
};

// The interleaved float render of a piece through a fresh instance.
std::vector<float> renderPiece(const Piece& piece) {
    test::FakeHost host;
    vst::AEffect* effect = createEffect(&test::FakeHost::callback);
    if (effect == nullptr)
        throw std::runtime_error("the plug-in could not be created");
    const auto dispatch = [&](vst::int32 opcode, vst::intptr value = 0, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    };
    dispatch(vst::effSetSampleRate, 0, static_cast<float>(piece.sampleRate));
    dispatch(vst::effSetBlockSize, piece.blockSize);
    dispatch(vst::effOpen);
    dispatch(vst::effSetProgram, piece.program);
    if (piece.parameterSeed != 0) {
        // std::mt19937 gives the same numbers everywhere; its distributions need not.
        std::mt19937 random(piece.parameterSeed);
        for (int i = 0; i < effect->numParams; ++i)
            effect->setParameter(effect, i, static_cast<float>(random() >> 8) * 0x1p-24f);
    }
    dispatch(vst::effMainsChanged, 1);

    std::vector<float> frames;
    const std::atomic<bool> cancel{false};
    bool completed = false;
    render::OfflineRenderer renderer(effect, {piece.sampleRate, piece.blockSize, 8.0});
    renderer.render(
        piece.sequence(),
        [&](const float* left, const float* right, int n) {
            for (int i = 0; i < n; ++i) {
                frames.push_back(left[i]);
                frames.push_back(right[i]);
            }
        },
        [](const render::RenderProgress&) {}, cancel, &completed);
    dispatch(vst::effMainsChanged, 0);
    dispatch(vst::effClose);
    if (!completed)
        throw std::runtime_error("the render stopped early");
    return frames;
}

std::vector<float> readRender(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> frames(bytes.size() / sizeof(float));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
    return frames;
}

void writeRender(const std::filesystem::path& path, const std::vector<float>& frames) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(frames.data()),
              static_cast<std::streamsize>(frames.size() * sizeof(float)));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Empty when the bits are the same, else where and how they first differ.
std::string difference(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size())
        return std::to_string(a.size() / 2) + " frames against " + std::to_string(b.size() / 2);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) {
            char text[120];
            std::snprintf(text, sizeof text, "frame %zu (%s): %a against %a", i / 2,
                          i % 2 ? "right" : "left", static_cast<double>(a[i]),
                          static_cast<double>(b[i]));
            return text;
        }
    }
    return {};
}

int run(bool writing, const std::filesystem::path& dir) {
    if (writing)
        std::filesystem::create_directories(dir);
    const VoiceMixPath before = voiceMixPath();
    int passed = 0, failed = 0;
    for (const Piece& piece : kPieces) {
        const std::filesystem::path file = dir / (std::string(piece.name) + ".f32");
        std::vector<float> expected;
        if (!writing)
            expected = readRender(file);
        std::string paths;
        for (VoiceMixPath path : test::availableVoiceMixPaths()) {
            forceVoiceMixPath(path);
            const std::vector<float> frames = renderPiece(piece);
            if (expected.empty() && writing)
                expected = frames;
            const std::string differs = difference(frames, expected);
            const char* against = writing ? "the first path" : "the file";
            if (differs.empty()) {
                ++passed;
                paths += std::string(paths.empty() ? "" : ", ") + voiceMixPathName(path);
            } else {
                ++failed;
                std::printf("FAIL %s on %s differs from %s at %s\n", piece.name,
                            voiceMixPathName(path), against, differs.c_str());
            }
        }
        std::printf("%-32s %8zu frames the same on %s%s\n", piece.name, expected.size() / 2,
                    paths.c_str(), writing ? "" : " as in the file");
        if (writing)
            writeRender(file, expected);
    }
    forceVoiceMixPath(before);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool writing = argc == 3 && std::strcmp(argv[1], "--write") == 0;
    if (argc != 3 || !(writing || std::strcmp(argv[1], "--compare") == 0)) {
        std::fprintf(stderr, "usage: %s --write DIR | --compare DIR\n", argv[0]);
        return 2;
    }
    try {
        return run(writing, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_comparison: %s\n", e.what());
        return 1;
    }
}
