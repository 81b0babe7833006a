// The LV2 plug-in's audio thread allocates nothing: run with notes, a
// controller cut, program changes from MIDI and our UI, renames and file
// commands handed to the worker, the worker's answers, the names and values
// sent to our UI, and a state restored meanwhile.
#include "Lv2TestHost.h"

#include "core/CommandTags.h"
#include "presets/ProgramFixtures.h"
#include "support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quillora::test {
namespace {

int allocations = 0;

void count(bool entering) {
    if (entering)
        startCountingAllocations();
    else
        allocations += stopCountingAllocations();
}

TEST(Lv2RunAllocation, TheAudioThreadAllocatesNothing) {
    Lv2Instance plugin;
    const lv2::Urids& u = plugin.urids();
    lv2::MessageBuffer m(plugin.map());
    const ScratchFolder folder;
    const std::filesystem::path bank = folder / "counted.vkb";
    plugin.run(64); // the first block as any other, but outside the count
    plugin.aroundAudio = count;

    m.hello(u);
    plugin.send(m);
    plugin.run(64);
    for (int k = 0; k < 45; ++k)
        plugin.midi(3, 0x90, static_cast<std::uint8_t>(40 + k), 100);
    plugin.midi(100, 0xB0, 64, 127);
    plugin.midi(200, 0xC0, 4);
    plugin.run(512);
    m.selectProgram(u, 9);
    plugin.send(m);
    plugin.port(3) = 0.1f;
    plugin.run(512);
    m.rename(u, 9, "Counted");
    plugin.send(m);
    plugin.run(256);
    m.fileCommand(u, kSaveBankEntry, 9, bank.string());
    plugin.send(m);
    plugin.run(256);
    plugin.aroundAudio = nullptr;
    plugin.runWorker(); // the worker may allocate
    LilvState* state = plugin.saveState();
    plugin.restoreState(state);
    lilv_state_free(state);
    plugin.aroundAudio = count;
    for (int block = 0; block < 4; ++block)
        plugin.run(256);

    EXPECT_EQ(allocations, 0);
}

} // namespace
} // namespace quillora::test
