// Event handling and render calls allocate nothing: the counting allocator
// replaces global operator new in this test binary.
#include "support/CountingAllocator.h"
#include "support/EngineHarness.h"
#include "support/ForcedVoiceMixPath.h"

#include <gtest/gtest.h>

namespace quillora {
namespace {

using namespace quillora::test;

// On every voice-mix path this machine runs.
class Allocation : public test::OnEveryVoiceMixPath {};

// Repeats one event list in blocks of four sizes, so later passes start from voices and filter
// state left by earlier ones. The list holds notes, the pedal, other controllers and a program
// change.
TEST_P(Allocation, NoneInEventHandlingUpdateOrRendering) {
    EngineHarness h(programWith({{kModAmt, 0.75f}, {kTreble, 0.9f}}));
    static float left[kMaxRenderStretch + 64], right[kMaxRenderStretch + 64];
    static double dleft[4096], dright[4096];
    const Midi list[] = {noteOn(0, 60, 100),    noteOn(10, 64, 90),    controller(0, 64, 127),
                         noteOff(20, 60),       controller(30, 64, 0), controller(0, 7, 90),
                         controller(0, 1, 100), noteOn(40, 67, 127),   programChange(50, 3),
                         noteOn(60, 72, 100),   controller(0, 123, 0), noteOn(70, 48, 30)};
    // Counts one known allocation first. A counter that was not in effect would report 0 and let
    // the real check pass. The volatile pointer keeps the compiler from removing the new and
    // delete pair.
    startCountingAllocations();
    int* volatile probe = new int(1); // the counter itself works
    delete probe;
    ASSERT_EQ(stopCountingAllocations(), 1);
    startCountingAllocations();
    for (std::int32_t n : {512, 1, 4096, kMaxRenderStretch + 64}) {
        for (int block = 0; block < 8; ++block) {
            h.engine.beginEventList();
            // A program change is reported back through the result, and the reset that answers it
            // is counted too.
            for (const Midi& m : list) {
                if (h.engine.handleMidiEvent(m.frame, m.status, m.data1, m.data2, h.program) !=
                    kNoProgramChange)
                    h.engine.reset();
            }
            h.engine.update(h.program, h.sampleRate);
            // The double buffers hold 4096 frames, so longer blocks always use the float ones;
            // shorter blocks alternate between both sample types.
            if (n <= 4096 && block % 2)
                h.engine.render(h.program, dleft, dright, n);
            else
                h.engine.render(h.program, left, right, n);
        }
    }
    EXPECT_EQ(stopCountingAllocations(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, Allocation, everyVoiceMixPath(), voiceMixPathTestName);

} // namespace
} // namespace quillora
