// The LV2 DSP's threads as LV2 allows them to overlap: the audio thread runs
// blocks (notes, program changes, our UI's choices) while the worker renames
// and the host saves and restores state (the plug-in says its restore is
// thread-safe). Bounded by QUILLORA_STRESS_SECONDS (1 s by default); run under
// ThreadSanitizer by the tsan stage. Drives DspInstance in-process, with a
// host of its own whose every side belongs to one thread.
#include "UridTable.h"
#include "lv2/common/Messages.h"
#include "lv2/dsp/DspInstance.h"
#include "support/StressDuration.h"

#include <gtest/gtest.h>

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace quillora::test {
namespace {

// What a state holds, as a host stores it.
struct Stored {
    // Keyed by property URID; each entry holds the value's bytes and its type URID.
    std::map<std::uint32_t, std::pair<std::vector<std::uint8_t>, std::uint32_t>> properties;
};

// The audio thread owns the control and notify buffers and the select message, the worker its
// rename message, and this thread the stored state, so the overlap under test is inside dsp. The
// assertions only cover the restores; data races are left for ThreadSanitizer to report.
TEST(Lv2DspThreads, RunOverlapsTheWorkerAndStateSaveAndRestore) {
    UridTable map;
    LV2_Feature mapFeature{LV2_URID__map, map.map()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    lv2::DspInstance dsp(48000.0, features);
    const lv2::Urids urids(*map.map());

    std::array<float, kNumParameters> ports{};
    for (int i = 0; i < kNumParameters; ++i) {
        ports[static_cast<std::size_t>(i)] = 0.5f;
        dsp.connectPort(static_cast<std::uint32_t>(lv2::kFirstParameterPort + i),
                        &ports[static_cast<std::size_t>(i)]);
    }
    std::vector<float> left(256), right(256);
    // Atoms need 8-byte alignment, and these bytes are accessed through atom pointers.
    alignas(8) std::array<std::uint8_t, 4096> control{};
    alignas(8) std::array<std::uint8_t, lv2::kAtomPortBytes> notify{};
    dsp.connectPort(lv2::kLeftPort, left.data());
    dsp.connectPort(lv2::kRightPort, right.data());
    dsp.connectPort(lv2::kControlPort, control.data());
    dsp.connectPort(lv2::kNotifyPort, notify.data());
    dsp.activate();

    // Built before the threads start, then used by the audio thread alone.
    lv2::MessageBuffer select(*map.map());
    const auto deadline =
        std::chrono::steady_clock::now() + stressDuration(std::chrono::seconds(1));
    std::atomic<bool> done{false};

    std::thread audio([&] {
        for (int block = 0; !done; ++block) {
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(control.data());
            // Empties the sequence for this block: the size covers just the body header, and each
            // append below adds to it.
            seq->atom = {sizeof(LV2_Atom_Sequence_Body), urids.atomSequence};
            seq->body = {0, 0};
            // One MIDI event at a frame inside the 256-frame block. Every seventh block sends a
            // program change, the others a note-on with key 40 to 79: block 7 selects program 7,
            // block 8 plays key 48.
            struct {
                LV2_Atom_Event event;
                std::uint8_t midi[3];
            } e{{{block % 256}, {3, urids.midiEvent}},
                {static_cast<std::uint8_t>(block % 7 == 0 ? 0xC0 : 0x90),
                 static_cast<std::uint8_t>(block % 7 == 0 ? block % 99 : 40 + block % 40), 90}};
            // The limit of 4000 applies to the sequence body, which with its 8-byte atom header
            // stays within the 4096 bytes of control.
            lv2_atom_sequence_append_event(seq, 4000, &e.event);
            if (block % 5 == 0) {
                select.selectProgram(urids, (block * 3) % 99);
                struct {
                    std::int64_t frames;
                } time{0};
                // Laid out as an LV2_Atom_Event: the 8-byte time stamp first, then the message
                // atom directly behind it.
                std::array<std::uint8_t, 512> event{};
                std::memcpy(event.data(), &time, sizeof time);
                std::memcpy(event.data() + sizeof time, select.atom(), select.size());
                lv2_atom_sequence_append_event(seq, 4000,
                                               reinterpret_cast<LV2_Atom_Event*>(event.data()));
            }
            // LV2 has the host put the room available after the atom header here before each run;
            // the plug-in replaces it with the size it wrote, so setting it once would not do.
            reinterpret_cast<LV2_Atom*>(notify.data())->size =
                static_cast<std::uint32_t>(notify.size() - sizeof(LV2_Atom));
            dsp.run(256);
        }
    });

    std::thread worker([&] {
        lv2::MessageBuffer rename(*map.map());
        for (int n = 0; !done; ++n) {
            // The number in the name keeps growing, so a program gets a different name each time
            // its turn comes round.
            rename.rename(urids, n % 99, "Renamed " + std::to_string(n));
            // Responses are accepted and dropped; nothing carries them back to the audio thread.
            dsp.work([](LV2_Worker_Respond_Handle, std::uint32_t,
                        const void*) { return LV2_WORKER_SUCCESS; },
                     nullptr, rename.size(), rename.atom());
        }
    });

    Stored stored;
    int restores = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Without this, a property left from an earlier round could hide one that the current save
        // failed to store.
        stored.properties.clear();
        dsp.save(
            [](LV2_State_Handle h, std::uint32_t key, const void* value, std::size_t size,
               std::uint32_t type, std::uint32_t) {
                auto* s = static_cast<Stored*>(h);
                const auto* b = static_cast<const std::uint8_t*>(value);
                // Copied because LV2 guarantees the value only for the duration of the store call.
                s->properties[key] = {std::vector<std::uint8_t>(b, b + size), type};
                return LV2_STATE_SUCCESS;
            },
            &stored);
        const LV2_State_Status status = dsp.restore(
            [](LV2_State_Handle h, std::uint32_t key, std::size_t* size, std::uint32_t* type,
               std::uint32_t* flags) -> const void* {
                auto* s = static_cast<Stored*>(h);
                // A lookup that inserts nothing: a missing key has to yield null, which LV2
                // defines as no stored value.
                const auto at = s->properties.find(key);
                if (at == s->properties.end())
                    return nullptr;
                *size = at->second.first.size();
                *type = at->second.second;
                *flags = LV2_STATE_IS_POD;
                // Points into the map, which stays unchanged until the clear of the next round,
                // after restore has returned.
                return at->second.first.data();
            },
            &stored);
        EXPECT_EQ(status, LV2_STATE_SUCCESS);
        ++restores;
    }
    // Both loops finish their current pass and are joined before deactivate, which LV2 does not
    // allow to overlap run. The joins also keep the buffers on this stack alive for as long as the
    // threads use them.
    done = true;
    audio.join();
    worker.join();
    dsp.deactivate();
    // Fails if the deadline passed before a single round, when the status check above would never
    // have run.
    EXPECT_GT(restores, 0);
}

} // namespace
} // namespace quillora::test
