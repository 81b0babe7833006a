// Render cost per voice-frame in 512-frame blocks at 4 to 32 voices, with and
// without overdrive, 32- and 64-bit output: the scalar, SSE2 and AVX2 voice-mix
// paths and the frame-major reference; a silent block against today's full
// stages; update; note-on. Checks bit-identity of every path before measuring.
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
    auto h = std::make_unique<EngineHarness>(program, 44100.0f, Renderer::production);
    std::vector<Midi> notes;
    for (int i = 0; i < voices; ++i)
        notes.push_back(noteOn(0, 36 + i * 2, 60 + i));
    h->send(notes);
    h->render(kBlock);
    return h;
}

// One block through the engine with the given voice-mix path, or through the
// frame-major reference when there is none.
template <typename Sample>
void renderBlock(EngineHarness& h, const VoiceMixPath* path, Sample* left, Sample* right) {
    h.engine.update(h.program, h.sampleRate);
    if (path) {
        forceVoiceMixPath(*path);
        h.engine.render(h.program, left, right, kBlock);
    } else {
        referenceRender(h.engine, h.program, left, right, kBlock);
    }
}

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Today's scalar path, the SSE2 and AVX2 paths and the frame-major reference
// in one loop, block for block, each block timed on its own: a busy machine
// slows all alike, and the medians ignore preempted blocks.
template <typename Sample>
void renderInterleaved(benchmark::State& state, const Program& program) {
    const int voices = static_cast<int>(state.range(0));
    struct Contender {
        const char* name;
        std::optional<VoiceMixPath> path;
        std::unique_ptr<EngineHarness> harness;
        std::vector<double> times;
    };
    std::vector<Contender> contenders;
    for (VoiceMixPath path : availableVoiceMixPaths())
        contenders.push_back({voiceMixPathName(path), path, sounding(voices, program), {}});
    contenders.push_back({"reference", std::nullopt, sounding(voices, program), {}});
    for (Contender& c : contenders)
        c.times.reserve(1 << 16);
    const auto chosen = forcedVoiceMixPath();
    Sample left[kBlock], right[kBlock];
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (Contender& c : contenders) {
            const auto t0 = Clock::now();
            renderBlock(*c.harness, c.path ? &*c.path : nullptr, left, right);
            benchmark::DoNotOptimize(left);
            benchmark::ClobberMemory();
            const auto t1 = Clock::now();
            if (c.times.size() < c.times.capacity())
                c.times.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        }
    }
    forceVoiceMixPath(chosen);
    for (Contender& c : contenders) {
        if (c.harness->engine.activeVoices != voices)
            state.SkipWithError("voices faded during the run");
        if (c.times.empty())
            return;
    }
    std::map<std::string, double> ns;
    for (Contender& c : contenders) {
        ns[c.name] = median(c.times) / (kBlock * voices);
        state.counters[std::string(c.name) + "_ns"] = ns[c.name];
    }
    for (const char* path : {"sse2", "avx2"}) {
        if (!ns.count(path))
            continue;
        state.counters[std::string(path) + "/scalar"] = ns[path] / ns["scalar"];
        state.counters[std::string(path) + "/ref"] = ns[path] / ns["reference"];
    }
    state.counters["scalar/ref"] = ns["scalar"] / ns["reference"];
}

void BM_RenderInterleaved(benchmark::State& state, const Program& program, bool floatOutput) {
    if (floatOutput)
        renderInterleaved<float>(state, program);
    else
        renderInterleaved<double>(state, program);
}

void renderArguments(benchmark::internal::Benchmark* b) {
    for (int voices : {4, 8, 13, 16, 32})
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

// Today's silent block: the treble, LFO and gain stages run in full on zero
// sums, as the renderer did before it skipped what yields only zeros.
void todaysSilentBlock(EngineState& e, double* left, double* right) {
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
        left[f] = g * l;
        right[f] = g * r;
    }
    *e.trebleSmoother = ts;
    *e.volumeSmoother = vs;
    e.trebleLowLeft = lowL;
    e.trebleLowRight = lowR;
    e.lfoSin = s;
    e.lfoCos = c;
}

// A block with no voice sounding, through the engine and through today's
// stages, block for block; and the LFO recursion alone, which every silent
// block must still run and which bounds how cheap one can be.
void BM_SilentInterleaved(benchmark::State& state) {
    EngineHarness engine(busyProgram());
    EngineHarness today(busyProgram());
    today.engine.update(today.program, today.sampleRate);
    double left[kBlock], right[kBlock];
    double s = 0.0, c = 1.0;
    const double step = today.engine.lfoStep;
    const auto chosen = forcedVoiceMixPath();
    std::vector<double> engineTimes, todayTimes, lfoTimes;
    for (auto* v : {&engineTimes, &todayTimes, &lfoTimes})
        v->reserve(1 << 18);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        forceVoiceMixPath(chosen);
        renderBlock(engine, nullptr, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        todaysSilentBlock(today.engine, left, right);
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
            engineTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            todayTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
            lfoTimes.push_back(std::chrono::duration<double, std::nano>(t3 - t2).count());
        }
    }
    if (engineTimes.empty())
        return;
    const double e = median(engineTimes), t = median(todayTimes), l = median(lfoTimes);
    state.counters["engine_ns_per_frame"] = e / kBlock;
    state.counters["today_ns_per_frame"] = t / kBlock;
    state.counters["lfo_alone_ns_per_frame"] = l / kBlock;
    state.counters["engine/today"] = e / t;
    state.counters["lfo_alone/today"] = l / t;
}
BENCHMARK(BM_SilentInterleaved)->Name("silent/interleaved")->MinTime(1.0);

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

// Every available path against the reference, bit for bit, before measuring.
bool identicalRenders() {
    for (const Program& program : {busyProgram(), plainProgram()}) {
        for (int voices : {13, 32}) {
            auto ref = sounding(voices, program);
            std::vector<std::pair<VoiceMixPath, std::unique_ptr<EngineHarness>>> paths;
            for (VoiceMixPath path : availableVoiceMixPaths())
                paths.emplace_back(path, sounding(voices, program));
            double pl[kBlock], pr[kBlock], rl[kBlock], rr[kBlock];
            for (int block = 0; block < 50; ++block) {
                renderBlock(*ref, nullptr, rl, rr);
                for (auto& [path, h] : paths) {
                    renderBlock(*h, &path, pl, pr);
                    if (std::memcmp(pl, rl, sizeof pl) != 0 || std::memcmp(pr, rr, sizeof pr) != 0)
                        return false;
                }
            }
        }
    }
    return true;
}

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    const bool identical = quillora::bench::identicalRenders();
    std::printf("every voice-mix path bit-identical to the reference over 50 blocks: %s\n",
                identical ? "yes" : "NO");
    std::printf("voice-mix path chosen for this CPU: %s\n",
                quillora::voiceMixPathName(quillora::voiceMixPath(1)));
    benchmark::Initialize(&argc, argv);
    quillora::bench::RatioReporter reporter({});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return identical ? 0 : 1;
}
