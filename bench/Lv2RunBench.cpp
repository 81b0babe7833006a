// The LV2 plug-in's run against the VST module's event list and render per
// block (both shells over one core), and beside another LV2 instrument. Both
// play the same phrase (16 keys struck, then held for 63 more blocks of 512
// frames at 48 kHz), measured in turns within one run so that the machine's
// drift touches both alike. Each side is driven as directly as its format
// allows: lilv's run on fixed port buffers, the effect record's dispatcher and
// processReplacing. Ours and the VST module are checked bit-identical before
// anything is timed.
#include "RatioReporter.h"

#include "lv2/Lv2Names.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/VstEventList.h"

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillora::bench {
namespace {

// Frames per block on both sides: the length of the output buffers, the block length announced to
// each plug-in and the count given to each render call, so all of them change together.
constexpr int kBlock = 512;
constexpr int kBlocksPerPhrase = 64;
// Struck as every second MIDI note, 40 + 2 * k: 40, 42 and so on up to 70. Both sides build their
// events from this same formula, and the bit comparison depends on it.
constexpr int kKeys = 16;
constexpr double kRate = 48000.0;

// The vectors keep their size after construction, because Lv2Side hands their data pointers to the
// instrument once and renders through them from then on.
struct Output {
    std::vector<float> left = std::vector<float>(kBlock), right = std::vector<float>(kBlock);
};

class VstSide {
public:
    // The effect gets its rate and block size before it is resumed. The struck keys are put in a
    // list here, once, so that a timed block pays only for delivering events and not for building
    // them.
    VstSide() : effect(QUILLORA_MODULE_PATH, "quillora-bench") {
        effect.prepare(kRate, kBlock);
        effect.resume();
        for (int k = 0; k < kKeys; ++k)
            strike.addMidi(0, 0x90, static_cast<std::uint8_t>(40 + 2 * k), 100);
    }
    // Events go in before the render call that is to play them. A held block still dispatches the
    // empty list, as the LV2 side still reads an empty sequence, so both pay for event delivery in
    // every block.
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

// One LV2 instrument through lilv, as a host runs it: urid:map and the block
// options DPF's plug-ins require, every port connected (control inputs at
// their defaults), the MIDI input given the struck keys or nothing.
class Lv2Side {
public:
    // Throws when the instrument is not found or does not instantiate. The order matters: the
    // world is loaded before the lookup, the instance exists before its ports are connected, and
    // ports and sequences are ready before activation.
    Lv2Side(const char* uri, const char* bundle) {
        world = lilv_world_new();
        lilv_world_load_all(world);
        // A null bundle means the instrument is looked up among the installed ones alone;
        // otherwise the given bundle is loaded on top of them.
        if (bundle != nullptr) {
            LilvNode* node = lilv_new_file_uri(world, nullptr, bundle);
            lilv_world_load_bundle(world, node);
            lilv_node_free(node);
        }
        LilvNode* node = lilv_new_uri(world, uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
        lilv_node_free(node);
        if (plugin == nullptr)
            throw std::runtime_error(std::string(uri) + " is not installed");
        instance = lilv_plugin_instantiate(plugin, kRate, features());
        if (instance == nullptr)
            throw std::runtime_error(std::string(uri) + " did not instantiate");
        connect(plugin);
        build(strike, kKeys);
        build(none, 0);
        lilv_instance_activate(instance);
    }
    // The reverse of construction: the instance goes before the world, which owns the plug-in
    // description it was made from.
    ~Lv2Side() {
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
        lilv_world_free(world);
    }
    // Not copyable and so not movable either: the instance holds pointers into this object (the
    // map handle, the options, the control values, the event buffers), which a copy would leave
    // pointing at the old one.
    Lv2Side(const Lv2Side&) = delete;
    Lv2Side& operator=(const Lv2Side&) = delete;

    // Choosing between struck and held is only a change of port connection, so no event data is
    // copied inside the timed block.
    void block(bool struck) {
        for (std::uint32_t port : midiPorts)
            lilv_instance_connect_port(instance, port, (struck ? strike : none).data());
        // Before a run, an output atom's size tells the plug-in how much room its body has: 8192 -
        // 8 = 8184 bytes. The plug-in may overwrite it with what it wrote, so it is set again for
        // each block.
        for (Buffer& out : atomOutputs)
            reinterpret_cast<LV2_Atom*>(out.data())->size =
                static_cast<std::uint32_t>(out.size() - sizeof(LV2_Atom));
        lilv_instance_run(instance, kBlock);
    }
    Output out;

private:
    using Buffer = std::array<std::uint8_t, 8192>;

    // Everything returned points into members, so it stays valid as long as the instance. Minimum,
    // maximum and nominal block length all point at the same 512, which promises blocks of exactly
    // that size. The zeroed last option and the null last feature end their lists.
    const LV2_Feature* const* features() {
        const LV2_URID atomInt = mapUri(LV2_ATOM__Int);
        options = {{
            {LV2_OPTIONS_INSTANCE, 0, mapUri(LV2_BUF_SIZE__maxBlockLength), sizeof(std::int32_t),
             atomInt, &blockLength},
            {LV2_OPTIONS_INSTANCE, 0, mapUri(LV2_BUF_SIZE__minBlockLength), sizeof(std::int32_t),
             atomInt, &blockLength},
            {LV2_OPTIONS_INSTANCE, 0, mapUri(LV2_BUF_SIZE__nominalBlockLength),
             sizeof(std::int32_t), atomInt, &blockLength},
            {LV2_OPTIONS_INSTANCE, 0, mapUri(LV2_PARAMETERS__sampleRate), sizeof(float),
             mapUri(LV2_ATOM__Float), &rate},
            {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
        }};
        mapFeature = {LV2_URID__map, &map};
        optionsFeature = {LV2_OPTIONS__options, options.data()};
        featureList = {&mapFeature, &optionsFeature, nullptr};
        return featureList.data();
    }

    // Needs the instance, and connects what stays fixed for its lifetime. MIDI inputs are only
    // noted here, since block() connects them anew each time.
    void connect(const LilvPlugin* plugin) {
        const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
        defaults.resize(ports);
        lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
        LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
        LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
        LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
        LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
        // Each buffer lies inside the vector itself, so growing it would move buffers already
        // connected. The port count is an upper bound that rules this out.
        atomOutputs.reserve(ports);
        std::vector<float*> audioOutputs{out.left.data(), out.right.data()};
        // The first audio output goes to the left buffer and the second to the right; the index is
        // capped at 1, so a third or later one shares the right buffer.
        std::size_t nextAudio = 0;
        for (std::uint32_t i = 0; i < ports; ++i) {
            const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
            const bool in = lilv_port_is_a(plugin, port, input);
            if (lilv_port_is_a(plugin, port, control)) {
                // lilv reports NaN for a port without a default; such a port gets 0.
                if (std::isnan(defaults[i]))
                    defaults[i] = 0.0f;
                lilv_instance_connect_port(instance, i, &defaults[i]);
            } else if (lilv_port_is_a(plugin, port, audio) && !in) {
                // A mono instrument writes both channels' worth into the first.
                lilv_instance_connect_port(instance, i,
                                           audioOutputs[std::min<std::size_t>(nextAudio++, 1)]);
            } else if (lilv_port_is_a(plugin, port, atom) && in) {
                midiPorts.push_back(i);
            } else if (lilv_port_is_a(plugin, port, atom)) {
                atomOutputs.emplace_back();
                lilv_instance_connect_port(instance, i, atomOutputs.back().data());
            }
        }
        for (LilvNode* n : {input, audio, control, atom})
            lilv_node_free(n);
    }

    // Writes a sequence whose events all fall on frame 0. The atom's size starts at the 8 bytes of
    // the empty body and grows with each append by 24 (16 of event header, 3 of MIDI, padded to a
    // multiple of 8), so 16 keys give 8 + 16 * 24 = 392 bytes, well inside the buffer.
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
    // Ids count up from 1, because 0 is reserved in LV2 for no id. A URI seen before keeps its
    // first id, so the host's own events and the plug-in's lookups agree.
    LV2_URID mapUri(const char* uri) {
        const auto [at, added] = ids.try_emplace(uri, static_cast<LV2_URID>(ids.size() + 1));
        return at->second;
    }
    // The C callback behind urid:map; the handle is the `this` stored in `map`.
    static LV2_URID mapThunk(LV2_URID_Map_Handle h, const char* uri) {
        return static_cast<Lv2Side*>(h)->mapUri(uri);
    }

    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map map{this, &Lv2Side::mapThunk};
    std::int32_t blockLength = kBlock;
    float rate = static_cast<float>(kRate);
    std::array<LV2_Options_Option, 5> options{};
    LV2_Feature mapFeature{}, optionsFeature{};
    std::array<const LV2_Feature*, 3> featureList{};
    LilvWorld* world = nullptr;
    LilvInstance* instance = nullptr;
    std::vector<float> defaults;
    std::vector<std::uint32_t> midiPorts;
    std::vector<Buffer> atomOutputs;
    // Atoms must start on 8-byte boundaries, which a plain byte array does not promise.
    alignas(8) Buffer strike{}, none{};
};

// Times all 64 blocks with one pair of clock reads, so the clock's cost is spread thin. No
// note-off is ever sent: the next phrase strikes the same keys again on whatever the last one left
// sounding.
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

// Runs two phrases, striking at blocks 0 and 64, so that striking keys again on an instance
// already played is compared too. Both sides render every block even after a difference, and the 4
// is the size of a float.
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

// Each side's time per block of the phrase, and the first side's time over
// the second's.
void countPerBlock(benchmark::State& state, const std::string& first, double firstNs,
                   const std::string& second, double secondNs) {
    // Ten iterations, for example, are 640 blocks. The ratio needs no such division, as both
    // totals cover the same blocks; below 1 the first side is the faster.
    const double blocks = static_cast<double>(state.iterations()) * kBlocksPerPhrase;
    state.counters[first + "_ns_per_block"] = firstNs / blocks;
    state.counters[second + "_ns_per_block"] = secondNs / blocks;
    state.counters[first + "/" + second] = firstNs / secondNs;
}

void BM_Lv2RunAgainstVstBlock(benchmark::State& state) {
    // Made and compared outside the timed loop. The comparison also brings both sides to the same
    // point of the phrase before the first measurement.
    VstSide vst;
    Lv2Side lv2(lv2::kPluginUri, QUILLORA_LV2_BUNDLE "/");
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
    countPerBlock(state, "lv2", lv2Ns, "vst", vstNs);
}
BENCHMARK(BM_Lv2RunAgainstVstBlock)
    ->Name("lv2-run/vst-block")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

// Beside another LV2 instrument from Debian, under the same host and phrase:
// Kars (dpf-plugins-lv2), a Karplus-Strong string synth, by default; another
// with QUILLORA_PEER_LV2=URI. Skipped when it is not installed.
void BM_Lv2RunAgainstPeer(benchmark::State& state) {
    const char* peerUri = std::getenv("QUILLORA_PEER_LV2");
    // Optional so that it can be built inside the try block and still live through the loop;
    // emplace builds it in place, as it cannot be moved.
    std::optional<Lv2Side> peer;
    try {
        peer.emplace(peerUri != nullptr ? peerUri : "http://distrho.sf.net/plugins/Kars", nullptr);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    Lv2Side ours(lv2::kPluginUri, QUILLORA_LV2_BUNDLE "/");
    double oursNs = 0, peerNs = 0;
    for (auto _ : state) {
        oursNs += phraseNanoseconds(ours);
        peerNs += phraseNanoseconds(*peer);
    }
    countPerBlock(state, "quillora", oursNs, "peer", peerNs);
}
BENCHMARK(BM_Lv2RunAgainstPeer)
    ->Name("lv2-run/peer-lv2-run")
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

} // namespace
} // namespace quillora::bench

int main(int argc, char** argv) {
    std::printf("16 keys struck, then held: %d blocks of %d frames at %.0f Hz per phrase\n",
                quillora::bench::kBlocksPerPhrase, quillora::bench::kBlock, quillora::bench::kRate);
    benchmark::Initialize(&argc, argv);
    // No pairs of benchmarks are given to compare: both sides run within one benchmark here, and
    // countPerBlock has already put their ratio among its counters.
    quillora::bench::RatioReporter reporter({});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
