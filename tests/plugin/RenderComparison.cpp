// render_comparison: the same sound on every machine. Renders the demo and MIDI
// fixtures through the plug-in's effect record, as the offline renderer plays
// them, once on every voice-mix path this machine has and once with the path
// chosen by voice count (also on a thread that flushes subnormals to zero, as
// many hosts' audio threads do), and requires all these float renders to be
// identical bit for bit; beside them the engine's note and block coefficients
// for many settings, in full double precision (what e^x and x^y give, which a
// float render mostly rounds away). Then
//   --write DIR    writes each piece to DIR/<piece>.f32 or .f64, and
//   --compare DIR  requires each piece to equal those files: the results of
//                  another machine (the Windows and aarch64 stages compare
//                  their own with those of x86-64 Linux, and x86-64's with a
//                  C library that acts as on a CPU without FMA).
// The plug-in is built in, not loaded, so that the test hook can force paths;
// with --module FILE the pieces are also rendered through that module, loaded
// as a host loads it, which must sound the same as the built-in plug-in.
#include "engine/FloatModes.h"
#include "engine/VoiceMix.h"
#include "module/SmfBuilder.h"
#include "plugin/CreateEffect.h"
#include "support/AvailableVoiceMixPaths.h"
#include "support/EngineHarness.h"
#include "support/FakeHost.h"
#include "tools/host/ModuleLoader.h"
#include "tools/quillora-render/performance/DemoPhrase.h"
#include "tools/quillora-render/performance/MidiFileReader.h"
#include "tools/quillora-render/performance/OfflineRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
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

// Every program in turn, each with twenty notes of its own keys and
// velocities: with the parameters of every program drawn, thousands of
// different arguments reach the engine's e^x and x^y.
MidiSequence programTour() {
    SmfTrack t;
    for (int program = 0; program < 99; ++program) {
        t.event(0, {0xC0, byte(program)});
        for (int note = 0; note < 20; ++note) {
            const int key = 20 + (program * 7 + note * 11) % 90;
            t.event(0, {0x90, byte(key), byte(1 + (program * 13 + note * 29) % 127)});
            t.event(30, {0x80, byte(key), 0});
        }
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
    unsigned parameterSeed;         // 0: the programs as they stand, else every parameter drawn
    bool everyProgramDrawn = false; // else only the starting program's
};

const Piece kPieces[] = {
    {"demo-48000-512", render::demoPhrase, 48000.0, 512, 0, 0},
    {"demo-44100-37", render::demoPhrase, 44100.0, 37, 0, 0},
    {"every-key-96000-128", everyKey, 96000.0, 128, 0, 0},
    {"every-key-22050-1000-drawn", everyKey, 22050.0, 1000, 0, 7},
    {"full-polyphony-44100-256", fullPolyphony, 44100.0, 256, 1, 0},
    {"full-polyphony-32000-64-drawn", fullPolyphony, 32000.0, 64, 3, 21},
    {"program-tour-22050-256-drawn", programTour, 22050.0, 256, 0, 99, true},
};

using Bytes = std::vector<unsigned char>;

template <typename T>
void append(Bytes& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// The interleaved float render of a piece through a fresh instance made by
// this entry function.
Bytes renderPiece(const Piece& piece, host::EntryProc entry) {
    test::FakeHost host;
    vst::AEffect* effect = host.create(entry);
    if (effect == nullptr)
        throw std::runtime_error("the plug-in could not be created");
    const auto dispatch = [&](vst::int32 opcode, vst::intptr value = 0, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, 0, value, nullptr, opt);
    };
    dispatch(vst::effSetSampleRate, 0, static_cast<float>(piece.sampleRate));
    dispatch(vst::effSetBlockSize, piece.blockSize);
    dispatch(vst::effOpen);
    if (piece.parameterSeed != 0) {
        // std::mt19937 gives the same numbers everywhere; its distributions need not.
        std::mt19937 random(piece.parameterSeed);
        for (int program = piece.everyProgramDrawn ? 0 : piece.program;
             program < (piece.everyProgramDrawn ? effect->numPrograms : piece.program + 1);
             ++program) {
            dispatch(vst::effSetProgram, program);
            for (int i = 0; i < effect->numParams; ++i)
                effect->setParameter(effect, i, static_cast<float>(random() >> 8) * 0x1p-24f);
        }
    }
    dispatch(vst::effSetProgram, piece.program);
    dispatch(vst::effMainsChanged, 1);

    Bytes frames;
    const std::atomic<bool> cancel{false};
    bool completed = false;
    render::OfflineRenderer renderer(effect, {piece.sampleRate, piece.blockSize, 8.0});
    renderer.render(
        piece.sequence(),
        [&](const float* left, const float* right, int n) {
            for (int i = 0; i < n; ++i) {
                append(frames, left[i]);
                append(frames, right[i]);
            }
        },
        [](const render::RenderProgress&) {}, cancel, &completed);
    dispatch(vst::effMainsChanged, 0);
    dispatch(vst::effClose);
    if (!completed)
        throw std::runtime_error("the render stopped early");
    return frames;
}

// For sample rates from 22.05 to 96 kHz and 100 drawn settings each: the
// block coefficients, and the pitch step, level and decay of every key at a
// drawn velocity and its release decay.
Bytes engineCoefficients() {
    Bytes out;
    std::mt19937 random(2026);
    const auto drawn = [&] { return static_cast<float>(random() >> 8) * 0x1p-24f; };
    for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f}) {
        for (int setting = 0; setting < 100; ++setting) {
            Program program = test::defaultProgram();
            for (int i = 0; i < kNumParameters; ++i)
                program.setValue(i, drawn());
            test::EngineHarness h(program, rate);
            EngineState& e = h.engine;
            e.update(program, rate);
            for (double c : {e.trebleCoeff, e.lfoStep, e.trebleSmoother->coeff})
                append(out, c);
            for (int key = 0; key < 128; ++key) {
                e.activeVoices = 0; // each note on voice 0
                e.playNote(key, 1 + static_cast<int>(random() % 127), program);
                const Voice& v = e.voices[0];
                append(out, v.increment);
                for (double c : {v.level, v.levelDecay})
                    append(out, c);
                e.playNote(key, 0, program);
                append(out, v.levelDecay);
            }
        }
    }
    return out;
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Empty when the bytes are the same, else where they first differ, in units
// (frames or bytes) of the given size.
std::string difference(const Bytes& a, const Bytes& b, std::size_t unitBytes, const char* unit) {
    if (a.size() != b.size())
        return std::to_string(a.size() / unitBytes) + " " + unit + "s against " +
               std::to_string(b.size() / unitBytes);
    const auto at = std::mismatch(a.begin(), a.end(), b.begin()).first;
    if (at == a.end())
        return {};
    return std::string(unit) + " " +
           std::to_string(static_cast<std::size_t>(at - a.begin()) / unitBytes);
}

// A way to render: the built-in plug-in on a forced voice-mix path or with
// the path chosen by voice count, or a loaded module (which chooses its own);
// on a thread with the host's floating-point modes added.
struct RenderMode {
    std::string name;
    std::optional<VoiceMixPath> forced;
    host::EntryProc entry;
    std::uint64_t hostModes = 0;
};

int run(bool writing, const std::filesystem::path& dir, const char* modulePath) {
    if (writing)
        std::filesystem::create_directories(dir);
    int passed = 0, failed = 0;
    // Checks one result against the expected bytes (the first result, when
    // writing), and says so.
    const auto check = [&](const std::string& name, const char* on, const Bytes& got,
                           Bytes& expected, std::size_t unitBytes, const char* unit) {
        if (writing && expected.empty())
            expected = got;
        const std::string differs = difference(got, expected, unitBytes, unit);
        if (differs.empty()) {
            ++passed;
            return true;
        }
        ++failed;
        std::printf("FAIL %s on %s differs from %s at %s\n", name.c_str(), on,
                    writing ? "the first path" : "the file", differs.c_str());
        return false;
    };
    const auto expectedOf = [&](const std::filesystem::path& file) {
        return writing ? Bytes() : readFile(file);
    };
    const char* compared = writing ? "" : " as in the file";

    // Every path forced, then the choice by voice count, then the module.
    std::vector<RenderMode> modes;
    for (VoiceMixPath path : test::availableVoiceMixPaths())
        modes.push_back({voiceMixPathName(path), path, &createEffect});
    modes.push_back({"by voice count", std::nullopt, &createEffect});
    if (kFlushSubnormalModes != 0)
        modes.push_back(
            {"a host flushing subnormals", std::nullopt, &createEffect, kFlushSubnormalModes});
    std::optional<host::ModuleLoader> module;
    if (modulePath != nullptr) {
        module.emplace(modulePath);
        if (!module->loaded())
            throw std::runtime_error(module->error());
        modes.push_back(
            {std::filesystem::path(modulePath).filename().string(), std::nullopt, module->entry()});
    }
    const std::optional<VoiceMixPath> before = forcedVoiceMixPath();
    for (const Piece& piece : kPieces) {
        const std::filesystem::path file = dir / (std::string(piece.name) + ".f32");
        Bytes expected = expectedOf(file);
        std::string paths;
        for (const RenderMode& mode : modes) {
            forceVoiceMixPath(mode.forced);
            const std::uint64_t threadModes = floatModes();
            setFloatModes(threadModes | mode.hostModes);
            const Bytes frames = renderPiece(piece, mode.entry);
            setFloatModes(threadModes);
            if (check(piece.name, mode.name.c_str(), frames, expected, 2 * sizeof(float), "frame"))
                paths += (paths.empty() ? "" : ", ") + mode.name;
        }
        std::printf("%-32s %8zu frames the same on %s%s\n", piece.name,
                    expected.size() / (2 * sizeof(float)), paths.c_str(), compared);
        if (writing)
            writeFile(file, expected);
    }
    forceVoiceMixPath(before);

    const std::filesystem::path file = dir / "engine-coefficients.f64";
    Bytes expected = expectedOf(file);
    if (check("engine coefficients", "this machine", engineCoefficients(), expected, 1, "byte"))
        std::printf("%-32s %8zu bytes%s\n", "engine-coefficients", expected.size(), compared);
    if (writing)
        writeFile(file, expected);

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool writing = argc >= 3 && std::strcmp(argv[1], "--write") == 0;
    const bool withModule = argc == 5 && std::strcmp(argv[3], "--module") == 0;
    if (!(argc == 3 || withModule) || !(writing || std::strcmp(argv[1], "--compare") == 0)) {
        std::fprintf(stderr, "usage: %s --write DIR | --compare DIR [--module FILE]\n", argv[0]);
        return 2;
    }
    try {
        return run(writing, argv[2], withModule ? argv[4] : nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_comparison: %s\n", e.what());
        return 1;
    }
}
