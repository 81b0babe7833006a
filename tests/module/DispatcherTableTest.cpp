// Every row of the dispatcher table with a plain numeric answer, and the
// opcodes the plug-in does not offer, asked as hosts ask them.
#include "PluginInstance.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace quillora::test {
namespace {

// One call and its expected answer. Rows leave out the pointer and float arguments, so only
// opcodes that can be judged by their return value belong here.
struct Row {
    vst::int32 opcode;
    vst::int32 index;
    vst::intptr value;
    vst::intptr answer;
};

// The automation rows mark the range of parameters: 0 to 12 can be automated, while 13, -1 and 102
// cannot. The last two rows expect the given sample count back unchanged, zero included.
TEST(Dispatcher, AnswersEveryPlainRowOfTheTable) {
    PluginInstance plugin;
    const Row rows[] = {
        {vst::effGetProgram, 0, 0, 0},
        {vst::effSetSampleRate, 0, 0, 0},
        {vst::effSetBlockSize, 0, 256, 0},
        {vst::effIdentify, 0, 0, 0x4E764566},
        {vst::effSetChunk, 0, 0, 0},
        {vst::effCanBeAutomated, 0, 0, 1},
        {vst::effCanBeAutomated, 12, 0, 1},
        {vst::effCanBeAutomated, 13, 0, 0},
        {vst::effCanBeAutomated, -1, 0, 0},
        {vst::effCanBeAutomated, 102, 0, 0},
        {vst::effGetPlugCategory, 0, 0, vst::kPlugCategSynth},
        {vst::effGetVendorVersion, 0, 0, 1200},
        {vst::effGetTailSize, 0, 0, 0},
        {vst::effGetVstVersion, 0, 0, 2400},
        {vst::effGetCurrentMidiProgram, 0, 0, -1},
        {vst::effEndSetProgram, 0, 0, 1},
        {vst::effSetTotalSampleToProcess, 0, 48000, 48000},
        {vst::effSetTotalSampleToProcess, 0, 0, 0},
    };
    // All rows run on the same instance in the order listed, so a setter placed here stays in
    // force for the rows after it.
    for (const Row& row : rows)
        EXPECT_EQ(plugin.dispatch(row.opcode, row.index, row.value), row.answer)
            << "opcode " << row.opcode << " index " << row.index;
}

TEST(Dispatcher, OffersNoChunks) {
    PluginInstance plugin;
    // A non-null value that points to nothing usable; it must not be followed. In VST 2 index 0
    // asks for the whole bank and 1 for the current program, and both are refused with a size of
    // 0.
    void* chunk = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(plugin.dispatch(vst::effGetChunk, 0, 0, &chunk), 0);
    EXPECT_EQ(plugin.dispatch(vst::effGetChunk, 1, 0, &chunk), 0);
}

TEST(Dispatcher, ProcessEventsAnswersOneForEmptyAndFullLists) {
    PluginInstance plugin;
    plugin.start();
    host::VstEventList list;
    EXPECT_EQ(plugin.dispatch(vst::effProcessEvents, 0, 0, list.events()), 1);
    // A note-on for key 60 at velocity 100. The answer is 1 with or without events, so it says
    // nothing about how many were taken.
    list.addMidi(0, 0x90, 60, 100);
    EXPECT_EQ(plugin.dispatch(vst::effProcessEvents, 0, 0, list.events()), 1);
}

TEST(Dispatcher, OpcodesItDoesNotOfferAnswerZeroAndTouchNothing) {
    PluginInstance plugin;
    plugin.start();
    // Opcodes with a handler, which the loop skips. One that gains a handler has to be added here,
    // or the loop will call it with a zeroed record and expect 0.
    const vst::int32 offered[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13,
                                  14, 15, 19, 22, 23, 24, 25, 26, 29, 33, 34, 35, 45,
                                  47, 48, 49, 51, 52, 58, 59, 60, 61, 63, 68, 69, 73};
    // Starts below zero so that negative opcodes are covered too.
    for (vst::int32 opcode = -2; opcode < 100; ++opcode) {
        if (std::find(std::begin(offered), std::end(offered), opcode) != std::end(offered))
            continue;
        // Hosts pass all sorts of records to these; a zeroed one is what they see back.
        alignas(16) unsigned char record[1024] = {};
        // The record is new and zeroed for each opcode, so a non-zero byte written by the plug-in
        // lowers the count below 1024 and is blamed on the right opcode.
        EXPECT_EQ(plugin.dispatch(opcode, 0, 0, record, 0.0f), 0) << "opcode " << opcode;
        EXPECT_EQ(std::count(std::begin(record), std::end(record), 0), 1024) << "opcode " << opcode;
    }
    // Far outside the range of opcodes, with other arguments set and no record at all: the answer
    // must still be 0.
    EXPECT_EQ(plugin.dispatch(100000, 3, 7, nullptr, 1.0f), 0);
}

} // namespace
} // namespace quillora::test
