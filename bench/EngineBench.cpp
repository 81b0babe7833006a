// Render cost per frame in 512-frame blocks at 48 kHz, 1 to 32 voices, with
// and without overdrive, 32- and 64-bit output: every voice-mix path forced,
// the path chosen for the voice count and the frame-major reference, each
// against the scalar path; a silent block against the LFO recursion alone and
// against its stages in full; update; note-on. Checks bit-identity of every
// way before measuring.
#include "RatioReporter.h"
#include "support/AvailableVoiceMixPaths.h"
#include "support/EngineHarness.h"
#include "support/ReferenceRenderer.h"

#include <benchmark/benchmark.h>

#include "engine/VoiceMix.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillora::bench {
namespace {

using namespace quillora::test;

constexpr int kBlock = 512;
constexpr float kSampleRate = 48000.0f;

// A sustaining sound (Decay far above 1 keeps the 32 voices from fading),
// with treble, tremolo and overdrive working so that every stage costs.
Program busyProgram() {
    return programWith({{kDecay, 5.0f},
                        {kTreble, 0.8f},
                        {kModRate, 0.65f},
                        {kModAmt, 0.75f},
                        {kOverdrive, 0.3f},
                        {kRandom, 0.2f},
                        {kMaxPoly, 1.0f}});
}

// The first factory sound's values, without overdrive, sustained the same way.
Program plainProgram() {
    return programWith({{kDecay, 5.0f},
                        {kModRate, 0.65f},
                        {kVelSens, 0.25f},
                        {kRandom, 0.146f},
                        {kMaxPoly, 1.0f}});
}

std::unique_ptr<EngineHarness> sounding(int voices, const Program& program) {
    auto h = std::make_unique<EngineHarness>(program, kSampleRate, Renderer::production);
    std::vector<Midi> notes;
    for (int i = 0; i < voices; ++i)
        notes.push_back(noteOn(0, 36 + i * 2, 60 + i));
    h->send(notes);
    h->render(kBlock);
    return h;
}

// How a block is rendered: on one forced voice-mix path, on the path the
// engine chooses for the voice count, or by the frame-major reference.
struct Way {
    enum Kind { forced, chosen, reference };
    std::string name;
    Kind kind;
    VoiceMixPath path;
};

std::vector<Way> everyWay() {
    std::vector<Way> ways;
    for (VoiceMixPath path : availableVoiceMixPaths())
        ways.push_back({voiceMixPathName(path), Way::forced, path});
    ways.push_back({"chosen", Way::chosen, VoiceMixPath::scalar});
    ways.push_back({"reference", Way::reference, VoiceMixPath::scalar});
    return ways;
}

template <typename Sample>
void renderBlock(EngineHarness& h, const Way& way, Sample* left, Sample* right) {
    h.engine.update(h.program, h.sampleRate);
    if (way.kind == Way::reference) {
        referenceRender(h.engine, h.program, left, right, kBlock);
        return;
    }
    forceVoiceMixPath(way.kind == Way::forced ? std::optional(way.path) : std::nullopt);
    h.engine.render(h.program, left, right, kBlock);
}

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

double nanoseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// Every available path forced, the path chosen for the voice count, and the
// frame-major reference in one loop, block for block, each block timed on its
// own: a busy machine slows all alike, and the medians ignore preempted
// blocks. Reported per frame and against the scalar path.
template <typename Sample>
void renderInterleaved(benchmark::State& state, const Program& program) {
    const int voices = static_cast<int>(state.range(0));
    struct Contender {
        Way way;
        std::unique_ptr<EngineHarness> harness;
        std::vector<double> times;
    };
    std::vector<Contender> contenders;
    for (const Way& way : everyWay())
        contenders.push_back({way, sounding(voices, program), {}});
    for (Contender& c : contenders)
        c.times.reserve(1 << 16);
    Sample left[kBlock], right[kBlock];
    for (auto _ : state) {
        for (Contender& c : contenders) {
            const auto t0 = Clock::now();
            renderBlock(*c.harness, c.way, left, right);
            benchmark::DoNotOptimize(left);
            benchmark::ClobberMemory();
            const auto t1 = Clock::now();
            if (c.times.size() < c.times.capacity())
                c.times.push_back(nanoseconds(t0, t1));
        }
    }
    forceVoiceMixPath(std::nullopt);
    for (Contender& c : contenders) {
        if (c.harness->engine.activeVoices != voices)
            state.SkipWithError("voices faded during the run");
        if (c.times.empty())
            return;
    }
    std::map<std::string, double> ns;
    for (Contender& c : contenders) {
        ns[c.way.name] = median(c.times) / kBlock;
        state.counters[c.way.name + "_ns"] = ns[c.way.name];
    }
    for (const auto& [name, value] : ns)
        if (name != "scalar")
            state.counters[name + "/scalar"] = value / ns["scalar"];
    const VoiceMixPath chosen = voiceMixPath(voices);
    state.SetLabel(std::string("chosen: ") + voiceMixPathName(chosen) +
                   (mixedInFrameLoop(chosen, voices) ? " in the frame loop" : ""));
}

void BM_RenderInterleaved(benchmark::State& state, const Program& program, bool floatOutput) {
    if (floatOutput)
        renderInterleaved<float>(state, program);
    else
        renderInterleaved<double>(state, program);
}

void renderArguments(benchmark::internal::Benchmark* b) {
    for (int voices : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 16, 32})
        b->Arg(voices);
    b->MinTime(0.5)->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_RenderInterleaved, overdrive_double, busyProgram(), false)
    ->Name("render/overdrive/double")
    ->Apply(renderArguments);
BENCHMARK_CAPTURE(BM_RenderInterleaved, plain_double, plainProgram(), false)
    ->Name("render/plain/double")
    ->Apply(renderArguments);
BENCHMARK_CAPTURE(BM_RenderInterleaved, overdrive_float, busyProgram(), true)
    ->Name("render/overdrive/float")
    ->Apply(renderArguments);
BENCHMARK_CAPTURE(BM_RenderInterleaved, plain_float, plainProgram(), true)
    ->Name("render/plain/float")
    ->Apply(renderArguments);

// The silent block in full: the treble, LFO and gain stages run on zero sums,
// every smoother step taken, as the renderer once did.
template <typename Sample>
void fullStagesBlock(EngineState& e, Sample* left, Sample* right) {
    Smoother ts = *e.trebleSmoother, vs = *e.volumeSmoother;
    double lowL = e.trebleLowLeft, lowR = e.trebleLowRight, s = e.lfoSin, c = e.lfoCos;
    for (int f = 0; f < kBlock; ++f) {
        double l = 0.0, r = 0.0;
        lowL = (l - lowL) * e.trebleCoeff + lowL;
        lowR = (r - lowR) * e.trebleCoeff + lowR;
        const double t = ts.step(e.trebleGain);
        l += (l - lowL) * t;
        r += (r - lowR) * t;
        s = e.lfoStep * c + s;
        c = c - e.lfoStep * s;
        l += l * e.modDepthLeft * c;
        r += r * e.modDepthRight * c;
        const double g = vs.step(e.masterGain);
        left[f] = static_cast<Sample>(g * l);
        right[f] = static_cast<Sample>(g * r);
    }
    *e.trebleSmoother = ts;
    *e.volumeSmoother = vs;
    e.trebleLowLeft = lowL;
    e.trebleLowRight = lowR;
    e.lfoSin = s;
    e.lfoCos = c;
}

// A block with no voice sounding (update and render, on the path the engine
// chooses), the same block's stages in full, and the LFO recursion alone,
// which every silent block must still run and which bounds how cheap one can
// be: block for block.
template <typename Sample>
void silentInterleaved(benchmark::State& state) {
    EngineHarness engine(busyProgram(), kSampleRate);
    EngineHarness full(busyProgram(), kSampleRate);
    full.engine.update(full.program, full.sampleRate);
    Sample left[kBlock], right[kBlock];
    double s = 0.0, c = 1.0;
    const double step = full.engine.lfoStep;
    const Way chosen{"chosen", Way::chosen, VoiceMixPath::scalar};
    std::vector<double> engineTimes, fullTimes, lfoTimes;
    for (auto* v : {&engineTimes, &fullTimes, &lfoTimes})
        v->reserve(1 << 18);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderBlock(engine, chosen, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        fullStagesBlock(full.engine, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        for (int f = 0; f < kBlock; ++f) {
            s = step * c + s;
            c = c - step * s;
        }
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        const auto t3 = Clock::now();
        if (engineTimes.size() < engineTimes.capacity()) {
            engineTimes.push_back(nanoseconds(t0, t1));
            fullTimes.push_back(nanoseconds(t1, t2));
            lfoTimes.push_back(nanoseconds(t2, t3));
        }
    }
    if (engineTimes.empty())
        return;
    const double e = median(engineTimes), f = median(fullTimes), l = median(lfoTimes);
    state.counters["engine_ns"] = e / kBlock;
    state.counters["full_stages_ns"] = f / kBlock;
    state.counters["lfo_alone_ns"] = l / kBlock;
    state.counters["engine/lfo_alone"] = e / l;
    state.counters["full_stages/lfo_alone"] = f / l;
}
BENCHMARK_TEMPLATE(silentInterleaved, float)->Name("silent/float")->MinTime(1.0);
BENCHMARK_TEMPLATE(silentInterleaved, double)->Name("silent/double")->MinTime(1.0);

void BM_Update(benchmark::State& state) {
    EngineHarness h(busyProgram());
    for (auto _ : state) {
        h.engine.update(h.program, h.sampleRate);
        benchmark::DoNotOptimize(h.engine.lfoStep);
    }
}
BENCHMARK(BM_Update)->Name("update")->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.1);

void BM_NoteOn(benchmark::State& state) {
    EngineHarness h(busyProgram());
    h.engine.update(h.program, h.sampleRate);
    int key = 0;
    for (auto _ : state) {
        h.engine.playNote(24 + key, 100, h.program);
        key = (key + 7) % 80;
        benchmark::DoNotOptimize(h.engine.voices[0].increment);
    }
}
BENCHMARK(BM_NoteOn)->Name("note-on")->Repetitions(7)->ReportAggregatesOnly(true)->MinTime(0.1);

// Every way against the reference, bit for bit, before measuring.
bool identicalRenders() {
    bool identical = true;
    for (const Program& program : {busyProgram(), plainProgram()}) {
        for (int voices : {1, 3, 6, 13, 32}) {
            auto ref = sounding(voices, program);
            const Way reference{"reference", Way::reference, VoiceMixPath::scalar};
            std::vector<std::pair<Way, std::unique_ptr<EngineHarness>>> ways;
            for (const Way& way : everyWay())
                if (way.kind != Way::reference)
                    ways.emplace_back(way, sounding(voices, program));
            double pl[kBlock], pr[kBlock], rl[kBlock], rr[kBlock];
            for (int block = 0; block < 50; ++block) {
                renderBlock(*ref, reference, rl, rr);
                for (auto& [way, h] : ways) {
                    renderBlock(*h, way, pl, pr);
                    if (std::memcmp(pl, rl, sizeof pl) != 0 || std::memcmp(pr, rr, sizeof pr) != 0)
                        identical = false;
                }
            }
        }
    }
    forceVoiceMixPath(std::nullopt);
    return identical;
}

// Which path the engine takes for each voice count.
void printChoices() {
    std::printf("voice-mix path chosen by voice count:");
    for (int voices = 1; voices <= kNumVoices; ++voices) {
        const VoiceMixPath path = voiceMixPath(voices);
        std::printf(" %d:%s%s", voices, voiceMixPathName(path),
                    mixedInFrameLoop(path, voices) ? "(frames)" : "");
    }
    std::printf("\n");
}

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    const bool identical = quillora::bench::identicalRenders();
    std::printf("every voice-mix path and the choice by voice count bit-identical to the "
                "reference over 50 blocks: %s\n",
                identical ? "yes" : "NO");
    quillora::bench::printChoices();
    benchmark::Initialize(&argc, argv);
    quillora::bench::RatioReporter reporter({});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return identical ? 0 : 1;
}
