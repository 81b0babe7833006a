// The host's audio-thread calls allocate nothing, a MIDI program change and
// automation from that thread included: the counting allocator replaces global
// operator new in this test binary.
#include "plugin/PluginTestSupport.h"
#include "support/CountingAllocator.h"
#include "support/ForcedVoiceMixPath.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace vst;
using quillora::test::dispatch;
using quillora::test::EventList;

// Records nothing, so that it allocates nothing either.
intptr quietHost(AEffect*, int32 opcode, int32, intptr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// On every voice-mix path this machine runs.
class PluginAllocation : public quillora::test::OnEveryVoiceMixPath {};

TEST_P(PluginAllocation, NoneInEventsRenderingOrParameterCallsOfABlock) {
    quillora::Plugin plugin(&quietHost);
    AEffect* e = plugin.getAeffect();
    dispatch(e, effMainsChanged, 0, 1);
    EventList list;
    list.noteOn(0, 60, 100).noteOn(10, 64, 90).midi(0, 0xB0, 64, 127).midi(20, 0x80, 60);
    list.midi(0, 0xB0, 7, 90).midi(0, 0xC0, 3).noteOn(30, 67, 127).midi(0, 0xB0, 64, 0);
    list.other(kVstSysExType);
    VstEvents* events = list.get();
    static std::array<float, 4096> left, right;
    static std::array<double, 4096> dleft, dright;
    float* out[2] = {left.data(), right.data()};
    double* dout[2] = {dleft.data(), dright.data()};

    float lastRead = -1.0f;
    quillora::test::startCountingAllocations();
    for (int32 frames : {512, 1, 4096}) {
        for (int block = 0; block < 4; ++block) {
            dispatch(e, effProcessEvents, 0, 0, events);
            e->setParameter(e, quillora::kTreble, 0.25f * block);
            lastRead = e->getParameter(e, quillora::kTreble);
            if (block % 2)
                e->processDoubleReplacing(e, nullptr, dout, frames);
            else
                e->processReplacing(e, nullptr, out, frames);
        }
    }
    EXPECT_EQ(quillora::test::stopCountingAllocations(), 0);
    EXPECT_EQ(lastRead, 0.75f);
    EXPECT_GT(plugin.getActiveVoices(), 0) << "the notes played";
}

INSTANTIATE_TEST_SUITE_P(EveryVoiceMixPath, PluginAllocation, quillora::test::everyVoiceMixPath(),
                         quillora::test::voiceMixPathTestName);

} // namespace

// What other threads hand to the audio thread (selection, end of a program
// change, stop and start with a new sample rate) is carried out at the next
// call without an allocation, and asking for it allocates nothing either.
TEST(PluginAllocation, NoneInHandedOverRequestsOrWhereTheyAreCarriedOut) {
    quillora::Plugin plugin(&quietHost);
    AEffect* e = plugin.getAeffect();
    dispatch(e, effMainsChanged, 0, 1);
    EventList list;
    list.noteOn(0, 60, 100).noteOn(7, 67, 90);
    VstEvents* events = list.get();
    static std::array<float, 512> left, right;
    float* out[2] = {left.data(), right.data()};

    quillora::test::startCountingAllocations();
    for (int block = 0; block < 8; ++block) {
        switch (block % 4) {
        case 0:
            dispatch(e, effSetProgram, 0, block);
            break;
        case 1:
            dispatch(e, effEndSetProgram);
            break;
        case 2:
            dispatch(e, effMainsChanged, 0, 0);
            dispatch(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
            dispatch(e, effMainsChanged, 0, 1);
            break;
        default:
            break;
        }
        dispatch(e, effProcessEvents, 0, 0, events);
        e->processReplacing(e, nullptr, out, 512);
    }
    EXPECT_EQ(quillora::test::stopCountingAllocations(), 0);
    EXPECT_GT(plugin.getActiveVoices(), 0) << "the notes played after the last restart";
}
