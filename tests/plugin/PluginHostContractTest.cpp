// The instrument's face towards the host, through the effect record: the
// entry function, the record after construction and the dispatcher's rows.
#include "plugin/CreateEffect.h"
#include "plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace vst;
using quillora::test::dispatch;
using quillora::test::FakeHost;

// Drives the instrument only through the effect record that createEffect returns, as a host would:
// requests go to the dispatcher, parameter calls to the record's function pointers, and the
// answers are compared with literal values. Each test gets its own effect from SetUp and gives it
// back with effClose in TearDown, so a program or parameter changed in one test does not show in
// the next. The fake host is a member, so it exists before SetUp runs and records the calls made
// during construction. The text helper turns a string request into something that can be compared
// in one line.
class HostContract : public ::testing::Test {
protected:
    void SetUp() override {
        effect = quillora::createEffect(&FakeHost::callback);
        // A fatal failure here makes GoogleTest skip the test body, so the tests use effect
        // without checking it.
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override {
        // TearDown still runs after a failed SetUp, and effect is then null.
        if (effect)
            dispatch(effect, effClose);
    }
    // The buffer is filled with 'x' and terminated at its last byte. A request that writes nothing
    // therefore comes back as 127 x's, while one that writes an empty string comes back as "".
    std::string text(int32 op, int32 index = 0, intptr value = 0) {
        char buf[128];
        std::memset(buf, 'x', sizeof(buf));
        buf[127] = '\0';
        dispatch(effect, op, index, value, buf);
        return buf;
    }

    FakeHost host;
    AEffect* effect = nullptr;
};

TEST(EntryFunction, GivesNullWhenTheHostAnswersZeroToTheVersionQuestion) {
    FakeHost host("Some Host", 0);
    EXPECT_EQ(quillora::createEffect(&FakeHost::callback), nullptr);
    // Exactly one call: once the version answer is zero, the product name is not asked for.
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0].opcode, audioMasterVersion);
    EXPECT_EQ(quillora::createEffect(nullptr), nullptr);
}

TEST_F(HostContract, AsksTheVersionAndThenTheProductName) {
    const auto calls = host.calls();
    // Fatal, because the next lines index the first two calls. The exact count is checked last, so
    // a wrong order and an extra call are reported separately.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(calls[1].opcode, audioMasterGetProductString);
    EXPECT_EQ(calls.size(), 2u) << "construction neither starts nor resets the engine";
}

TEST_F(HostContract, RecordDescribesASynthWithTwoOutputsAndNoChunks) {
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 99);
    EXPECT_EQ(effect->numParams, 13);
    EXPECT_EQ(effect->numInputs, 0);
    EXPECT_EQ(effect->numOutputs, 2);
    // The whole word is compared, so an additional flag fails the test just as a missing one does.
    EXPECT_EQ(effect->flags, effFlagsCanReplacing | effFlagsIsSynth | effFlagsCanDoubleReplacing |
                                 effFlagsHasEditor)
        << "an editor, no chunks";
    EXPECT_EQ(effect->uniqueID, 0x2D535E33);
    // The same identifier spelled as characters: '-' is 0x2D in the top byte, then 'S' 0x53, '^'
    // 0x5E and '3' 0x33.
    EXPECT_EQ(effect->uniqueID, ('-' << 24) | ('S' << 16) | ('^' << 8) | '3');
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->processDoubleReplacing, nullptr);
    EXPECT_EQ(dispatch(effect, effGetProgram), 0);
}

TEST_F(HostContract, FixedAnswersOfTheTable) {
    struct Row {
        int32 op;
        int32 index;
        intptr value;
        intptr answer;
    };
    // The rows run in order on one effect, and some depend on that: the key rows reach a closed
    // editor only because effEditClose stands before them. Every row passes a null pointer and an
    // opt of 0. Parameters run from 0 to 12, so 13 is the first index that cannot be automated.
    const Row rows[] = {
        {effIdentify, 0, 0, 0x4E764566},
        {effGetChunk, 0, 0, 0},
        {effSetChunk, 0, 0, 0},
        {effCanBeAutomated, 0, 0, 1},
        {effCanBeAutomated, 12, 0, 1},
        {effCanBeAutomated, 13, 0, 0},
        {effCanBeAutomated, 102, 0, 0},
        {effCanBeAutomated, -1, 0, 0},
        {effGetInputProperties, 0, 0, 0},
        {effGetPlugCategory, 0, 0, kPlugCategSynth},
        {effGetVendorVersion, 0, 0, 1200},
        {effGetTailSize, 0, 0, 0},
        {effGetVstVersion, 0, 0, 2400},
        {effGetCurrentMidiProgram, 0, 0, -1},
        {effEndSetProgram, 0, 0, 1},
        {effSetTotalSampleToProcess, 0, 4096, 4096},
        {effEditGetRect, 0, 0, 0}, // no pointer to fill
        {effEditOpen, 0, 0, 1},    // opens offscreen without a parent window
        {effEditClose, 0, 0, 0},
        {effEditIdle, 0, 0, 0},
        {effEditKeyDown, 'a', VKEY_RETURN, 0}, // closed: the host keeps its keys
        {effEditKeyUp, 'a', VKEY_RETURN, 0},
        {effSetEditKnobMode, 0, kLinearMode, 1},
        {effString2Parameter, 0, 0, 0},
        {effGetParameterProperties, 0, 0, 0},
        {effSetBypass, 0, 1, 0},
        {effSetSpeakerArrangement, 0, 0, 0},
        {effSetPanLaw, 0, 0, 0},
        {effSetProcessPrecision, 0, 1, 0},
        {effProcessVarIo, 0, 0, 0},
        {effOfflineNotify, 0, 0, 0},
        {effBeginSetProgram, 0, 0, 0},
        {effBeginLoadBank, 0, 0, 0},
        {effBeginLoadProgram, 0, 0, 0},
        {effStartProcess, 0, 0, 0},
        {effStopProcess, 0, 0, 0},
        {effShellGetNextPlugin, 0, 0, 0},
        {effVendorSpecific, 0, 0, 0},
        {effGetMidiKeyName, 0, 0, 0},
        {effGetNumMidiInputChannels, 0, 0, 0},
        {80, 0, 0, 0},
        {12345, 0, 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(dispatch(effect, r.op, r.index, r.value), r.answer)
            << "opcode " << r.op << " index " << r.index;
}

TEST_F(HostContract, NamesAndStrings) {
    EXPECT_EQ(text(effGetEffectName), "Quillora");
    EXPECT_EQ(text(effGetVendorString), "Harrowmere");
    EXPECT_EQ(text(effGetProductString), "Quillora");
    char buf[33] = {}; // the customary 32 characters and the terminator
    EXPECT_EQ(dispatch(effect, effGetEffectName, 0, 0, buf), 1);
    // Without a buffer the request answers 0 instead of writing.
    EXPECT_EQ(dispatch(effect, effGetVendorString, 0, 0, nullptr), 0);
}

TEST_F(HostContract, CanDoAnswersOnlyTheTwoExactStrings) {
    // The refused strings are near misses: another capital, a missing or added "s", a trailing
    // space. A prefix match or one that ignores case would fail here.
    const std::pair<const char*, intptr> cases[] = {
        {"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"receiveVstMidiEvents", 0},
        {"receiveVstEvent", 0},  {"sendVstEvents", 0},       {"", 0},
        {"ReceiveVstEvents", 0}, {"receiveVstTimeInfo", 0},  {"receiveVstEvents ", 0},
    };
    for (auto [s, answer] : cases)
        EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, const_cast<char*>(s)), answer)
            << '"' << s << '"';
}

TEST_F(HostContract, OutputPropertiesForTheTwoOutputsOnly) {
    for (int32 index : {0, 1, 2, -1}) {
        VstPinProperties pin{};
        // The record is filled beforehand so that the checks show which fields the plug-in writes.
        // For outputs 0 and 1 flags is replaced, not merged, since 0x40 must be gone; label and
        // arrangementType keep the host's values. For 2 and -1 nothing changes.
        std::strcpy(pin.label, "host label");
        pin.arrangementType = 7;
        pin.flags = 0x40;
        const intptr answer = dispatch(effect, effGetOutputProperties, index, 0, &pin);
        const bool known = index == 0 || index == 1;
        EXPECT_EQ(answer, known ? 1 : 0) << index;
        EXPECT_EQ(pin.flags, known ? kVstPinIsActive | kVstPinIsStereo : 0x40) << index;
        EXPECT_STREQ(pin.label, "host label");
        EXPECT_EQ(pin.arrangementType, 7);
    }
}

TEST_F(HostContract, SpeakerArrangementPointersAreCleared) {
    int dummy = 0;
    void* input = &dummy;
    void* output = &dummy;
    // The input pointer's address travels in value and the output pointer's in ptr. Both start
    // non-null so that the clearing can be seen, although the answer is 0.
    EXPECT_EQ(
        dispatch(effect, effGetSpeakerArrangement, 0, reinterpret_cast<intptr>(&input), &output),
        0);
    EXPECT_EQ(input, nullptr);
    EXPECT_EQ(output, nullptr);
}

TEST_F(HostContract, ProgramRequests) {
    struct Row {
        intptr value;
        intptr current;
    };
    // Each row starts from the program the row before it left. 99 and 200 are ignored and leave 3
    // in place, while negative numbers select the last program, 98.
    const Row rows[] = {{3, 3}, {99, 3}, {200, 3}, {-1, 98}, {0, 0}, {98, 98}, {-7, 98}};
    for (const Row& r : rows) {
        EXPECT_EQ(dispatch(effect, effSetProgram, 0, r.value), 0);
        EXPECT_EQ(dispatch(effect, effGetProgram), r.current) << "after " << r.value;
    }

    dispatch(effect, effSetProgram, 0, 2);
    EXPECT_EQ(text(effGetProgramName), "Mellow");
    char longName[] = "abcdefghijklmnopqrstuvwxyz0123"; // 30 characters
    EXPECT_EQ(dispatch(effect, effSetProgramName, 0, 0, longName), 0);
    // Names are cut to 24 characters: 'a' to 'x' stay, and "yz0123" is dropped.
    EXPECT_EQ(text(effGetProgramName), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(text(effGetProgramNameIndexed, 2, 5), "abcdefghijklmnopqrstuvwx")
        << "category ignored";
    EXPECT_EQ(text(effGetProgramNameIndexed, 0), "Orvella");

    char buf[32];
    EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, 98, 0, buf), 1);
    EXPECT_STREQ(buf, "Empty");
    for (int32 index : {99, -1}) {
        // Refilled each round, so the comparison shows that a refused index leaves the host's
        // buffer alone.
        std::strcpy(buf, "untouched");
        EXPECT_EQ(dispatch(effect, effGetProgramNameIndexed, index, 0, buf), 0);
        EXPECT_STREQ(buf, "untouched");
    }
}

TEST_F(HostContract, ParameterRequests) {
    EXPECT_EQ(text(effGetParamName, 0), "Hardness");
    EXPECT_EQ(text(effGetParamName, 12), "Volume");
    EXPECT_EQ(text(effGetParamName, 13), std::string(127, 'x')) << "left untouched";
    EXPECT_EQ(text(effGetParamLabel, 0), "");
    // A label is written as an empty string even for an index that does not exist, unlike names
    // and displays, which leave the buffer as it was.
    EXPECT_EQ(text(effGetParamLabel, 50), "");
    EXPECT_EQ(text(effGetParamDisplay, 13), std::string(127, 'x'));

    effect->setParameter(effect, 3, 0.25f);
    EXPECT_EQ(effect->getParameter(effect, 3), 0.25f);
    EXPECT_EQ(text(effGetParamDisplay, 3), "25.0");
    EXPECT_EQ(effect->getParameter(effect, 13), 0.0f);
    EXPECT_EQ(effect->getParameter(effect, -1), 0.0f);

    // Fresh program 0, then the Tremolo program: every value follows the selection.
    EXPECT_EQ(effect->getParameter(effect, 9), 0.146f);
    // The text follows the distance of the value from 0.5: program 0 holds 0.5 and reads "Pan
    // 0.0", Tremolo holds 0.75 and reads "Trem 50.0".
    EXPECT_EQ(text(effGetParamDisplay, 5), "Pan 0.0");
    dispatch(effect, effSetProgram, 0, 4);
    EXPECT_EQ(effect->getParameter(effect, 9), 0.246f);
    EXPECT_EQ(text(effGetParamDisplay, 5), "Trem 50.0");
}

TEST_F(HostContract, ValueTextsReachTheHostWholeWithinElevenBytes) {
    effect->setParameter(effect, 5, 1.0f);
    effect->setParameter(effect, 10, 1.0f);
    // Far above 1, to get a text that is too long. The nearest float to 1e30 begins with the
    // digits 1000000015, and only those ten fit.
    effect->setParameter(effect, 2, 1e30f);
    for (auto [index, expected] :
         {std::pair{5, "Trem 100.0"}, std::pair{10, "32 voices"}, std::pair{2, "1000000015"}}) {
        char buf[24];
        std::memset(buf, 'x', sizeof(buf));
        dispatch(effect, effGetParamDisplay, index, 0, buf);
        EXPECT_STREQ(buf, expected);
        // "Trem 100.0" uses all ten characters, with its terminator at buf[10], so buf[11] is the
        // first byte that must keep its 'x'.
        EXPECT_EQ(buf[11], 'x') << "nothing written beyond 10 characters and the terminator";
    }
}

} // namespace
