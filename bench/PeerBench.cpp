// The built module beside a peer instrument, both loaded through the VST 2.4
// interface as a host loads them, at 48 kHz in 512-frame blocks of 32-bit
// output: held notes (1 to 32) and silence, block for block in one run, each
// block timed on its own, so a busy machine slows both alike and the medians
// ignore preempted blocks. The peer is Debian's Kars (dpf-plugins-vst), a
// Karplus-Strong synth; --peer=PATH names another module.
#include "tools/host/FixedEventList.h"
#include "tools/host/ModuleLoader.h"
#include "vst/VstAbi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 512;
constexpr float kSampleRate = 48000.0f;
constexpr int kWarmUpBlocks = 4;

std::string peerPath = "/usr/lib/vst/Kars-vst.so";

vst::intptr callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float) {
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// One instance, opened, set to the rate and block size, resumed. The modules
// stay loaded for the whole run.
class Instrument {
public:
    explicit Instrument(const std::string& path) {
        static std::vector<std::unique_ptr<Loaded>> loaded;
        for (const auto& m : loaded)
            if (m->path == path)
                module_ = &m->loader;
        if (!module_) {
            loaded.push_back(std::make_unique<Loaded>(path));
            module_ = &loaded.back()->loader;
        }
        if (!module_->loaded())
            throw std::runtime_error(path + ": " + module_->error());
        effect_ = module_->entry()(&callback);
        if (!effect_ || !effect_->processReplacing || effect_->numOutputs < 1)
            throw std::runtime_error(path + ": no instance that renders");
        dispatch(vst::effOpen);
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, kSampleRate);
        dispatch(vst::effSetBlockSize, 0, kBlock);
        dispatch(vst::effMainsChanged, 0, 1);
        for (auto& channel : channels_)
            channel.assign(kBlock, 0.0f);
        for (int c = 0; c < 2; ++c)
            outputs_[c] = channels_[c].data();
        inputs_[0] = inputs_[1] = channels_[2].data();
    }
    ~Instrument() {
        dispatch(vst::effMainsChanged, 0, 0);
        dispatch(vst::effClose);
    }
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }
    void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
    // Index of the parameter with this name, or -1.
    int parameter(const char* name) {
        for (int i = 0; i < effect_->numParams; ++i) {
            char text[256] = {};
            dispatch(vst::effGetParamName, i, 0, text);
            if (std::strcmp(text, name) == 0)
                return i;
        }
        return -1;
    }
    void send(quillora::host::FixedEventList& list) {
        dispatch(vst::effProcessEvents, 0, 0, list.events());
    }
    void render() { effect_->processReplacing(effect_, inputs_, outputs_, kBlock); }
    double peak() const {
        float m = 0.0f;
        for (float x : channels_[0])
            m = std::max(m, std::fabs(x));
        return m;
    }

private:
    struct Loaded {
        explicit Loaded(const std::string& p) : path(p), loader(p) {}
        std::string path;
        quillora::host::ModuleLoader loader;
    };
    const quillora::host::ModuleLoader* module_ = nullptr;
    vst::AEffect* effect_ = nullptr;
    std::vector<float> channels_[3];
    float* outputs_[2] = {};
    float* inputs_[2] = {};
};

// The first factory sound with the longest Decay and room for 32 voices; the
// peer's strings sustained.
void holdNotes(Instrument& quillora, Instrument& peer) {
    quillora.dispatch(vst::effSetProgram, 0, 0);
    quillora.setParameter(quillora.parameter("Decay"), 1.0f);
    quillora.setParameter(quillora.parameter("MaxPoly"), 1.0f);
    if (const int sustain = peer.parameter("Sustain"); sustain >= 0)
        peer.setParameter(sustain, 1.0f);
}

void playChord(Instrument& instrument, int voices) {
    quillora::host::FixedEventList list(64);
    for (int i = 0; i < voices; ++i)
        list.addMidi(0, 0x90, static_cast<std::uint8_t>(36 + 2 * i), 100);
    instrument.send(list);
}

// Both instruments with the chord struck a few blocks ago. Runs last a few
// seconds of sound each, well within the shortest decay of the chord.
struct Pair {
    explicit Pair(int voices) : ours(QUILLORA_MODULE_PATH), peer(peerPath) {
        holdNotes(ours, peer);
        for (Instrument* instrument : {&ours, &peer}) {
            playChord(*instrument, voices);
            for (int b = 0; b < kWarmUpBlocks; ++b)
                instrument->render();
        }
    }
    Instrument ours;
    Instrument peer;
};
constexpr int kBlocksPerPair = 256;

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void BM_BesidePeer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    std::vector<double> times[2];
    for (auto& t : times)
        t.reserve(1 << 16);
    using Clock = std::chrono::steady_clock;
    std::unique_ptr<Pair> pair;
    int blocks = 0;
    bool sounded = true, silent = true;
    for (auto _ : state) {
        if (!pair || blocks == kBlocksPerPair) {
            if (pair) {
                sounded = sounded && pair->ours.peak() > 0.0 && pair->peer.peak() > 0.0;
                silent = silent && pair->ours.peak() == 0.0 && pair->peer.peak() == 0.0;
            }
            pair = std::make_unique<Pair>(voices);
            blocks = 0;
        }
        ++blocks;
        Instrument* both[2] = {&pair->ours, &pair->peer};
        for (int k = 0; k < 2; ++k) {
            const auto t0 = Clock::now();
            both[k]->render();
            benchmark::ClobberMemory();
            const auto t1 = Clock::now();
            if (times[k].size() < times[k].capacity())
                times[k].push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        }
    }
    if (!(voices > 0 ? sounded : silent))
        state.SkipWithError(voices > 0 ? "an instrument fell silent during the run"
                                       : "an instrument sounds without notes");
    if (times[0].empty())
        return;
    const double quilloraNs = median(times[0]) / kBlock;
    const double peerNs = median(times[1]) / kBlock;
    state.counters["quillora_ns_per_frame"] = quilloraNs;
    state.counters["peer_ns_per_frame"] = peerNs;
    state.counters["quillora/peer"] = quilloraNs / peerNs;
}
BENCHMARK(BM_BesidePeer)
    ->Name("beside_peer/voices")
    ->ArgsProduct({{0, 1, 2, 4, 8, 16, 32}})
    ->MinTime(0.5)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peer=", 7) == 0) {
            peerPath = argv[i] + 7;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    }
    std::printf("peer: %s\n", peerPath.c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
