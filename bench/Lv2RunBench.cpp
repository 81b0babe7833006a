// The LV2 plug-in's run against the VST module's event list and render per
// block: both shells over one core, the same phrase (16 keys struck, then
// held for 63 more blocks of 512 frames at 48 kHz), measured in turns within
// one run so that the machine's drift touches both alike. Each side is driven
// as directly as its format allows: lilv's run on fixed port buffers, the
// effect record's dispatcher and processReplacing. The outputs are checked
// bit-identical before anything is timed.
#include "RatioReporter.h"

#include "lv2/Lv2Names.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/VstEventList.h"

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quillora::bench {
namespace {

constexpr int kBlock = 512;
constexpr int kBlocksPerPhrase = 64;
constexpr int kKeys = 16;
constexpr double kRate = 48000.0;

struct Output {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
};

class VstSide {
public:
    VstSide() : effect(QUILLORA_MODULE_PATH, "quillora-bench") {
        effect.prepare(kRate, kBlock);
        effect.resume();
        for (int k = 0; k < kKeys; ++k)
            strike.addMidi(0, 0x90, static_cast<std::uint8_t>(40 + 2 * k), 100);
    }
    void block(bool struck) {
        effect.dispatch(vst::effProcessEvents, 0, 0, (struck ? strike : none).events());
        float* outputs[2] = {out.left.data(), out.right.data()};
        effect.effect()->processReplacing(effect.effect(), nullptr, outputs, kBlock);
    }
    Output out;

private:
    host::HostedEffect effect;
    host::VstEventList strike, none;
};

class Lv2Side {
public:
    Lv2Side() {
        world = lilv_world_new();
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, QUILLORA_LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = lilv_new_uri(world, lv2::kPluginUri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        mapFeature = {LV2_URID__map, &map};
        const LV2_Feature* features[] = {&mapFeature, nullptr};
        instance = plugin != nullptr ? lilv_plugin_instantiate(plugin, kRate, features) : nullptr;
        if (instance == nullptr)
            throw std::runtime_error("Quillora.lv2 did not instantiate");
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        for (int i = 0; i < kNumParameters; ++i)
            lilv_instance_connect_port(
                instance, static_cast<std::uint32_t>(lv2::kFirstParameterPort + i),
                &defaults[static_cast<std::size_t>(lv2::kFirstParameterPort + i)]);
        build(strike, kKeys);
        build(none, 0);
        lilv_instance_connect_port(instance, lv2::kLeftPort, out.left.data());
        lilv_instance_connect_port(instance, lv2::kRightPort, out.right.data());
        lilv_instance_connect_port(instance, lv2::kNotifyPort, notify.data());
        lilv_instance_activate(instance);
    }
    ~Lv2Side() {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
        lilv_world_free(world);
    }
    void block(bool struck) {
        lilv_instance_connect_port(instance, lv2::kControlPort, (struck ? strike : none).data());
        reinterpret_cast<LV2_Atom*>(notify.data())->size =
            static_cast<std::uint32_t>(notify.size() - sizeof(LV2_Atom));
        lilv_instance_run(instance, kBlock);
    }
    Output out;

private:
    using Buffer = std::array<std::uint8_t, 4096>;
    void build(Buffer& buffer, int keys) {
        auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
        seq->atom = {sizeof(LV2_Atom_Sequence_Body), mapUri(LV2_ATOM__Sequence)};
        seq->body = {0, 0};
        for (int k = 0; k < keys; ++k) {
            struct {
                LV2_Atom_Event event;
                std::uint8_t midi[3];
            } e{{{0}, {3, mapUri(LV2_MIDI__MidiEvent)}},
                {0x90, static_cast<std::uint8_t>(40 + 2 * k), 100}};
            lv2_atom_sequence_append_event(seq, static_cast<std::uint32_t>(buffer.size() - 8),
                                           &e.event);
        }
    }
    LV2_URID mapUri(const char* uri) {
        const auto [at, added] = ids.try_emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return at->second;
    }
    static LV2_URID mapThunk(LV2_URID_Map_Handle h, const char* uri) {
        return static_cast<Lv2Side*>(h)->mapUri(uri);
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, &Lv2Side::mapThunk};
    LV2_Feature mapFeature{};
    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    std::array<float, lv2::kPortCount> defaults{};
    alignas(8) Buffer strike{}, none{};
    alignas(8) std::array<std::uint8_t, lv2::kAtomPortBytes> notify{};
};

template <typename Side>
double phraseNanoseconds(Side& side) {
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < kBlocksPerPhrase; ++b) {
        side.block(b == 0);
        benchmark::DoNotOptimize(side.out.left.data());
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

bool identical(VstSide& vst, Lv2Side& lv2) {
    bool same = true;
    for (int b = 0; b < 2 * kBlocksPerPhrase; ++b) {
        vst.block(b % kBlocksPerPhrase == 0);
        lv2.block(b % kBlocksPerPhrase == 0);
        same = same && std::memcmp(vst.out.left.data(), lv2.out.left.data(), kBlock * 4) == 0 &&
               std::memcmp(vst.out.right.data(), lv2.out.right.data(), kBlock * 4) == 0;
    }
    return same;
}

void BM_Lv2RunAgainstVstBlock(benchmark::State& state) {
    VstSide vst;
    Lv2Side lv2;
    if (!identical(vst, lv2)) {
        state.SkipWithError("the two shells rendered different bits");
        return;
    }
    double vstNs = 0, lv2Ns = 0;
    bool lv2First = false;
    for (auto _ : state) {
        // In turns, each side first every other time.
        if (lv2First) {
            lv2Ns += phraseNanoseconds(lv2);
            vstNs += phraseNanoseconds(vst);
        } else {
            vstNs += phraseNanoseconds(vst);
            lv2Ns += phraseNanoseconds(lv2);
        }
        lv2First = !lv2First;
    }
    const double blocks = static_cast<double>(state.iterations()) * kBlocksPerPhrase;
    state.counters["vst_ns_per_block"] = vstNs / blocks;
    state.counters["lv2_ns_per_block"] = lv2Ns / blocks;
    state.counters["lv2/vst"] = lv2Ns / vstNs;
}
BENCHMARK(BM_Lv2RunAgainstVstBlock)
    ->Name("lv2-run/vst-block")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    std::printf("16 keys struck, then held: %d blocks of %d frames at %.0f Hz per phrase\n",
                quillora::bench::kBlocksPerPhrase, quillora::bench::kBlock, quillora::bench::kRate);
    benchmark::Initialize(&argc, argv);
    quillora::bench::RatioReporter reporter({});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
