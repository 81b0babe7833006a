// The 99 factory programs as the bundle's presets: listed by number and name,
// and applying one behaves as selecting that program in the VST module (its
// values, a fresh engine, no glide), to the bit.
#include "PerformanceRender.h"

#include "core/ProgramBank.h"
#include "lv2/ttl/BundleTurtle.h"
#include "tools/host/HostedEffect.h"
#include "tools/host/VstEventList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillora::test {
namespace {

// Compares the bundle's presets with the factory bank, first as lilv lists them, then as they
// sound. For the sound, aroundTheChoice plays one fixed script on either shell and takes that
// shell's way to render a block and to choose a program as two callables, so a difference in the
// recordings comes from the shells. Both sides render kBlock frames a step and start each program
// on a new instance. After the render, the notices left on the LV2 side and its ports are held
// against the factory values.
constexpr int kBlock = 256;

// A note held over the choice, then a new one: what a reset and a glide would change.
template <typename Render>
Rendered aroundTheChoice(Render&& block, auto&& choose) {
    // Four blocks come out, 4 * 256 = 1024 frames a channel: two before the choice and two after.
    // A status of 0 stands for a block without events. Note 60 gets no note-off, so voices left
    // over from the old program would show in the last two blocks.
    Rendered out;
    block(0x90, 60, 100, out);
    block(0, 0, 0, out);
    choose();
    block(0x90, 67, 90, out);
    block(0, 0, 0, out);
    return out;
}

// Later matches overwrite earlier ones, so the last one wins; without a match a default Notice
// comes back. The list is taken by value, so the match can be moved out.
Notice lastShown(std::vector<Notice> notices) {
    Notice shown;
    for (Notice& n : notices)
        if (n.type == lv2::MessageType::programShown)
            shown = std::move(n);
    return shown;
}

TEST(Lv2Presets, ListTheNinetyNineProgramsByNumberAndName) {
    Lv2World& world = Lv2World::get();
    const std::vector<std::string> uris = world.presetUris();
    ASSERT_EQ(uris.size(), static_cast<std::size_t>(kNumPrograms));
    const ProgramBank factory;
    for (int i = 0; i < kNumPrograms; ++i) {
        // The list is compared by position, so its order has to be the program order too.
        EXPECT_EQ(uris[static_cast<std::size_t>(i)], lv2::presetUri(i));
        EXPECT_EQ(world.label(uris[static_cast<std::size_t>(i)]), lv2::presetLabel(i, factory[i]));
    }
    // Literal labels pin the format apart from presetLabel: index 5 counts from zero and its label
    // from one, hence 06.
    EXPECT_EQ(world.label(lv2::presetUri(5)), "06 Empty");
    EXPECT_EQ(world.label(lv2::presetUri(1)), "02 Bright");
}

TEST(Lv2Presets, ApplyingOneSoundsAsSelectingItsProgramInTheVstModule) {
    Lv2World& world = Lv2World::get();
    const ProgramBank factory;
    const double rate = 48000.0;
    for (int program = 0; program < kNumPrograms; ++program) {
        SCOPED_TRACE("program " + std::to_string(program + 1));
        // Start from another program so that every value and the reset matter.
        const int before = program == 1 ? 2 : 1;

        host::HostedEffect vst(QUILLORA_MODULE_PATH, "quillora-lv2-test");
        vst.prepare(rate, kBlock);
        vst.resume();
        vst.selectProgram(before);
        host::VstEventList list;
        const Rendered expected = aroundTheChoice(
            [&](std::uint8_t status, std::uint8_t key, std::uint8_t velocity, Rendered& out) {
                // Without the clear, a block with status 0 would send the previous note again.
                list.clear();
                if (status != 0)
                    list.addMidi(0, status, key, velocity);
                vst.dispatch(vst::effProcessEvents, 0, 0, list.events());
                std::vector<float> l(kBlock), r(kBlock);
                float* outputs[2] = {l.data(), r.data()};
                vst.effect()->processReplacing(vst.effect(), nullptr, outputs, kBlock);
                out.left.insert(out.left.end(), l.begin(), l.end());
                out.right.insert(out.right.end(), r.begin(), r.end());
            },
            [&] { vst.selectProgram(program); });

        Lv2Instance lv2(rate);
        LilvNode* beforeUri = lilv_new_uri(world.world(), lv2::presetUri(before).c_str());
        LilvNode* presetUri = lilv_new_uri(world.world(), lv2::presetUri(program).c_str());
        LilvState* start = lilv_state_new_from_world(world.world(), world.urids().map(), beforeUri);
        LilvState* preset =
            lilv_state_new_from_world(world.world(), world.urids().map(), presetUri);
        ASSERT_NE(preset, nullptr);
        lv2.restoreState(start);
        const Rendered heard = aroundTheChoice(
            [&](std::uint8_t status, std::uint8_t key, std::uint8_t velocity, Rendered& out) {
                if (status != 0)
                    lv2.midi(0, status, key, velocity);
                lv2.run(kBlock, &out);
            },
            [&] {
                // Empties the queue, so that what lastShown finds later was said after the preset
                // was applied.
                lv2.notices();
                lv2.restoreState(preset);
            });
        lilv_state_free(preset);
        lilv_state_free(start);
        lilv_node_free(presetUri);
        lilv_node_free(beforeUri);

        // memcmp below reads heard's length from both buffers, so the lengths must agree first.
        ASSERT_EQ(heard.left.size(), expected.left.size());
        EXPECT_EQ(std::memcmp(heard.left.data(), expected.left.data(), heard.left.size() * 4), 0);
        EXPECT_EQ(std::memcmp(heard.right.data(), expected.right.data(), heard.right.size() * 4),
                  0);
        // The host's ports took the preset's values, and our UI is told the same.
        const Notice shown = lastShown(lv2.notices());
        EXPECT_EQ(shown.number, program);
        ASSERT_EQ(shown.values.size(), static_cast<std::size_t>(kNumParameters));
        for (int i = 0; i < kNumParameters; ++i) {
            EXPECT_EQ(shown.values[static_cast<std::size_t>(i)], factory[program].value(i));
            EXPECT_EQ(lv2.port(i), factory[program].value(i));
        }
    }
}

} // namespace
} // namespace quillora::test
