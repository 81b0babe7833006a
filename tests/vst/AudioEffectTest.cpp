// The effect layer through the record, as a host drives it: the dispatcher's
// generic rows, the guarded entries and destruction on close.
#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace vst;

// Every rendering, parameter and event override throws, so a normal return through the record
// shows that the entry caught the exception. The remaining overrides only note that they ran.
struct Probe : AudioEffectX {
    explicit Probe(int* destroyed = nullptr) : AudioEffectX(nullptr, 5, 3), destroyed(destroyed) {}
    ~Probe() override {
        if (destroyed)
            ++*destroyed;
    }
    void processReplacing(float**, float**, int32) override { throw std::runtime_error("render"); }
    // Throws an int, which a handler for std::exception alone would let through.
    void processDoubleReplacing(double**, double**, int32) override { throw 42; }
    void setParameter(int32, float) override { throw std::bad_alloc(); }
    float getParameter(int32) override { throw std::runtime_error("get"); }
    void setProgram(int32 program) override {
        // The argument is noted before the base class acts on it, so tests see the number exactly
        // as the dispatcher passed it.
        lastProgram = program;
        AudioEffectX::setProgram(program);
    }
    int32 processEvents(VstEvents*) override { throw std::runtime_error("events"); }
    void close() override { ++closed; }

    int* destroyed;
    int closed = 0;
    // No case passes -1000, so finding it here means setProgram was not called.
    int32 lastProgram = -1000;
};

// Calls through the record's function pointer, as a host does, not through the C++ object.
// Arguments an opcode does not need stay zero.
intptr call(AEffect* e, int32 op, int32 index = 0, intptr value = 0, void* ptr = nullptr,
            float opt = 0.0f) {
    return e->dispatcher(e, op, index, value, ptr, opt);
}

TEST(AudioEffectLayer, FillsTheRecordAndDefaults) {
    Probe p;
    AEffect* e = p.getAeffect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->object, &p);
    EXPECT_EQ(e->numPrograms, 5);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->flags, effFlagsCanReplacing);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(p.getSampleRate(), 44100.0f);
    EXPECT_EQ(p.getBlockSize(), 1024);
    EXPECT_EQ(p.getProgram(), 0);
    EXPECT_EQ(call(e, effGetPlugCategory), kPlugCategUnknown);
    // Called for its side effect: the category reported by the next query changes.
    p.isSynth();
    EXPECT_EQ(call(e, effGetPlugCategory), kPlugCategSynth);
}

TEST(AudioEffectLayer, NothingThrownCrossesTheEntries) {
    Probe p;
    AEffect* e = p.getAeffect();
    float left[4], right[4];
    float* out[2] = {left, right};
    double dl[4], dr[4];
    double* dout[2] = {dl, dr};
    EXPECT_NO_THROW(e->processReplacing(e, nullptr, out, 4));
    EXPECT_NO_THROW(e->processDoubleReplacing(e, nullptr, dout, 4));
    EXPECT_NO_THROW(e->setParameter(e, 0, 0.5f));
    // A float has to come back even though the override threw, and 0 stands in for it.
    EXPECT_EQ(e->getParameter(e, 0), 0.0f);
    VstEvents events{};
    EXPECT_EQ(call(e, effProcessEvents, 0, 0, &events), 0);
    EXPECT_NO_THROW(e->process(e, nullptr, out, 4));
}

TEST(AudioEffectLayer, EntriesIgnoreARecordWithoutObject) {
    AEffect bare{};
    Probe p;
    AEffect* e = p.getAeffect();
    bare.object = nullptr;
    // The entry is borrowed from a working record because the zeroed one has no function pointers
    // of its own.
    EXPECT_EQ(e->dispatcher(&bare, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(e->getParameter(&bare, 0), 0.0f);
}

TEST(AudioEffectLayer, CloseCallsCloseThenDeletesTheObject) {
    int destroyed = 0;
    // On the heap because effClose deletes the object. Afterwards both p and e dangle, so the
    // result is read from a counter that lives outside the object.
    auto* p = new Probe(&destroyed);
    AEffect* e = p->getAeffect();
    EXPECT_EQ(call(e, effClose), 1);
    EXPECT_EQ(destroyed, 1);
}

// Only the upper end is checked against the 5 programs: 4 is passed on, 5 and 200 are dropped, and
// -1 goes through. The last value, -2^40 + 1, must saturate to the lowest int32; plain truncation
// to 32 bits would turn it into program 1.
TEST(AudioEffectLayer, SetProgramPassesOnlyNumbersBelowTheCountLimitedTo32Bits) {
    Probe p;
    AEffect* e = p.getAeffect();
    struct Case {
        intptr value;
        int32 expected; // -1000: not passed on
    };
    const Case cases[] = {
        {4, 4},
        {5, -1000},
        {200, -1000},
        {-1, -1},
        {-(intptr{1} << 40) + 1, std::numeric_limits<int32>::min()},
    };
    for (const Case& c : cases) {
        // Reset for each case, or a dropped number would show the previous case's value.
        p.lastProgram = -1000;
        // The answer is 0 whether or not the number was passed on, so only lastProgram tells the
        // two apart.
        EXPECT_EQ(call(e, effSetProgram, 0, c.value), 0);
        EXPECT_EQ(p.lastProgram, c.expected) << c.value;
    }
}

TEST(AudioEffectLayer, SampleRateAndBlockSizeComeFromTheirArguments) {
    Probe p;
    AEffect* e = p.getAeffect();
    // The rate travels in the float argument, the block size in the pointer-sized value.
    call(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    call(e, effSetBlockSize, 0, 256);
    EXPECT_EQ(p.getSampleRate(), 96000.0f);
    EXPECT_EQ(p.getBlockSize(), 256);
    // 2^40 has 32 zero low bits, so truncation would give a block size of 0; the expected result
    // is saturation at the int32 maximum.
    call(e, effSetBlockSize, 0, intptr{1} << 40);
    EXPECT_EQ(p.getBlockSize(), std::numeric_limits<int32>::max());
}

TEST(AudioEffectLayer, FixedAnswersAndUnknownOpcodes) {
    Probe p;
    AEffect* e = p.getAeffect();
    EXPECT_EQ(call(e, effIdentify), 0x4E764566);
    EXPECT_EQ(call(e, effGetVstVersion), 2400);
    EXPECT_EQ(call(e, effGetCurrentMidiProgram), -1);
    EXPECT_EQ(call(e, effSetTotalSampleToProcess, 0, 12345), 12345);
    // Index, value and float are all non-zero here, so a row that echoed one of them could not
    // pass for the expected 0.
    for (int32 op : {9, 16, 20, 30, 53, 80, 1000, -1})
        EXPECT_EQ(call(e, op, 1, 1, nullptr, 1.0f), 0) << op;
}

TEST(AudioEffectLayer, TextRequestsWithoutBufferDoNothing) {
    Probe p;
    AEffect* e = p.getAeffect();
    for (int32 op : {effGetProgramName, effGetParamLabel, effGetParamDisplay, effGetParamName,
                     effSetProgramName, effGetEffectName, effGetVendorString, effGetProductString,
                     effCanDo, effGetProgramNameIndexed, effGetOutputProperties, effGetChunk})
        EXPECT_EQ(call(e, op, 0, 0, nullptr), 0) << op;
}

// Keeps the last key it was given and answers true, which the dispatcher reports as 1.
struct KeyEditor : AEffEditor {
    using AEffEditor::AEffEditor;
    bool onKeyDown(VstKeyCode& key) override {
        last = key;
        return true;
    }
    bool getRect(ERect** r) override {
        *r = &rect;
        return true;
    }
    VstKeyCode last;
    ERect rect{0, 0, 328, 856};
};

TEST(AudioEffectLayer, EditorRequestsReachTheEditorOnlyWhileThereIsOne) {
    Probe p;
    AEffect* e = p.getAeffect();
    ERect* rect = nullptr;
    EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(call(e, effEditKeyDown, 'a', VKEY_RETURN, nullptr, 4.0f), 0);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);

    KeyEditor editor(&p);
    p.setEditor(&editor);
    EXPECT_NE(e->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(call(e, effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect, &editor.rect);
    // The character arrives in the index, the virtual key in the value and the modifier bits in
    // the float, where 4.0f becomes MODIFIER_COMMAND.
    EXPECT_EQ(call(e, effEditKeyDown, 'a', VKEY_RETURN, nullptr, 4.0f), 1);
    EXPECT_EQ(editor.last.character, 'a');
    EXPECT_EQ(editor.last.virt, VKEY_RETURN);
    EXPECT_EQ(editor.last.modifier, MODIFIER_COMMAND);
    // Modifier floats that no byte can hold arrive as no modifiers.
    for (float bad : {std::nanf(""), -1.0f, 1e30f}) {
        // Converting NaN or an out-of-range float to an integer is undefined in C++, so the range
        // has to be checked before the conversion.
        call(e, effEditKeyDown, 'b', 0, nullptr, bad);
        EXPECT_EQ(editor.last.modifier, 0);
    }
    // Locals are destroyed in reverse order, so the editor goes before p. Detaching it here ends
    // the link while both still exist.
    p.setEditor(nullptr);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
}

} // namespace
