// Render cost per voice-frame at 32 voices in 512-frame blocks, production
// against the frame-major reference; an idle block against the treble, LFO and
// gain stages alone; update; note-on. Checks bit-identity before measuring.
#include "RatioReporter.h"
#include "support/EngineHarness.h"
#include "support/ReferenceRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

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

std::unique_ptr<EngineHarness> thirtyTwoVoices(Renderer renderer,
                                               const Program& program = busyProgram()) {
    auto h = std::make_unique<EngineHarness>(program, 44100.0f, renderer);
    std::vector<Midi> notes;
    for (int i = 0; i < kNumVoices; ++i)
        notes.push_back(noteOn(0, 36 + i * 2, 60 + i));
    h->send(notes);
    h->render(kBlock);
    return h;
}

template <Renderer kind>
void renderBlock(EngineHarness& h, double* left, double* right) {
    h.engine.update(h.program, h.sampleRate);
    if constexpr (kind == Renderer::production)
        h.engine.render(h.program, left, right, kBlock);
    else
        referenceRender(h.engine, h.program, left, right, kBlock);
}

template <Renderer kind>
void BM_Render32Voices(benchmark::State& state) {
    auto h = thirtyTwoVoices(kind);
    double left[kBlock], right[kBlock];
    for (auto _ : state) {
        renderBlock<kind>(*h, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
    }
    if (h->engine.activeVoices != kNumVoices)
        state.SkipWithError("voices faded during the run");
    state.SetItemsProcessed(state.iterations() * kBlock * kNumVoices);
}
BENCHMARK(BM_Render32Voices<Renderer::production>)
    ->Name("render32/production")
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.1);
BENCHMARK(BM_Render32Voices<Renderer::reference>)
    ->Name("render32/reference")
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.1);

// Both renderers in one loop, block for block, each block timed on its own:
// a busy machine slows both alike, and the medians ignore preempted blocks.
void BM_Render32VoicesInterleaved(benchmark::State& state, const Program& program) {
    auto prod = thirtyTwoVoices(Renderer::production, program);
    auto ref = thirtyTwoVoices(Renderer::reference, program);
    double left[kBlock], right[kBlock];
    std::vector<double> prodTimes, refTimes;
    prodTimes.reserve(1 << 16);
    refTimes.reserve(1 << 16);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        renderBlock<Renderer::production>(*prod, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        renderBlock<Renderer::reference>(*ref, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        if (prodTimes.size() < prodTimes.capacity()) {
            prodTimes.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
            refTimes.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        }
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    if (prodTimes.empty())
        return;
    const double pMin = *std::min_element(prodTimes.begin(), prodTimes.end());
    const double rMin = *std::min_element(refTimes.begin(), refTimes.end());
    const double p = median(prodTimes), r = median(refTimes);
    constexpr double kVoiceFrames = kBlock * kNumVoices;
    state.counters["production_ns_per_voice_frame"] = p / kVoiceFrames;
    state.counters["reference_ns_per_voice_frame"] = r / kVoiceFrames;
    state.counters["ratio"] = p / r;
    state.counters["ratio_of_fastest"] = pMin / rMin;
}
BENCHMARK_CAPTURE(BM_Render32VoicesInterleaved, overdrive, busyProgram())
    ->Name("render32/interleaved-overdrive")
    ->MinTime(2.0);
BENCHMARK_CAPTURE(BM_Render32VoicesInterleaved, plain, plainProgram())
    ->Name("render32/interleaved-plain")
    ->MinTime(2.0);

void BM_IdleBlock(benchmark::State& state) {
    EngineHarness h(busyProgram());
    double left[kBlock], right[kBlock];
    for (auto _ : state) {
        renderBlock<Renderer::production>(h, left, right);
        benchmark::DoNotOptimize(left);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_IdleBlock)
    ->Name("idle/production")
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.1);

// The treble, LFO and gain stages over a silent block, nothing else.
void BM_StagesAlone(benchmark::State& state) {
    EngineHarness h(busyProgram());
    h.engine.update(h.program, h.sampleRate);
    EngineState& e = h.engine;
    double left[kBlock], right[kBlock];
    for (auto _ : state) {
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
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StagesAlone)
    ->Name("idle/stages-alone")
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.1);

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

bool identicalRenders() {
    auto prod = thirtyTwoVoices(Renderer::production);
    auto ref = thirtyTwoVoices(Renderer::reference);
    double pl[kBlock], pr[kBlock], rl[kBlock], rr[kBlock];
    for (int block = 0; block < 50; ++block) {
        renderBlock<Renderer::production>(*prod, pl, pr);
        renderBlock<Renderer::reference>(*ref, rl, rr);
        if (std::memcmp(pl, rl, sizeof pl) != 0 || std::memcmp(pr, rr, sizeof pr) != 0)
            return false;
    }
    return true;
}

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    const bool identical = quillora::bench::identicalRenders();
    std::printf("production and reference outputs bit-identical over 50 blocks: %s\n",
                identical ? "yes" : "NO");
    benchmark::Initialize(&argc, argv);
    quillora::bench::RatioReporter reporter(
        {{"render32/production", "render32/reference"}, {"idle/production", "idle/stages-alone"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return identical ? 0 : 1;
}
