// What a host learns about the module before it plays a note: the entry
// function, the effect record, the identity strings and the capabilities.
#include "PluginInstance.h"
#include "TestModule.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace quillora::test {
namespace {

TEST(Entry, BothExportedNamesLeadToTheSameFunction) {
    const host::ModuleLoader& module = testModule();
    ASSERT_TRUE(module.loaded()) << module.error();
    // Checked first because two missing symbols would both be null and compare equal below.
    EXPECT_NE(module.symbol("VSTPluginMain"), nullptr);
    EXPECT_EQ(module.symbol("VSTPluginMain"), module.symbol("main"));
}

TEST(Entry, AsksTheVersionFirstWithoutAnEffectThenTheProductString) {
    PluginInstance plugin;
    // The effect was created with the instance, so the host's record already holds the calls made
    // during construction.
    std::vector<HostCall> calls = plugin.host().calls();
    // Stops the test before it indexes into a record that may be too short.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].opcode, vst::audioMasterVersion);
    EXPECT_FALSE(calls[0].hadEffect);
    EXPECT_EQ(calls[0].index, 0);
    EXPECT_EQ(calls[0].value, 0);
    EXPECT_EQ(calls[0].opt, 0.0f);
    EXPECT_EQ(plugin.host().count(vst::audioMasterGetProductString), 1);
    // Being created is not a program selection: the display is not asked to refresh.
    EXPECT_EQ(plugin.host().count(vst::audioMasterUpdateDisplay), 0);
}

TEST(Entry, AHostThatAnswersVersionZeroGetsNoPluginAndIsAskedNothingElse) {
    const host::ModuleLoader& module = testModule();
    ASSERT_TRUE(module.loaded()) << module.error();
    FakeHost host;
    host.versionAnswer = 0;
    EXPECT_EQ(host.create(module.entry()), nullptr);
    std::vector<HostCall> calls = host.calls();
    // Exactly one call: once the version is answered with zero, the entry function must return
    // null without asking for the product string.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, vst::audioMasterVersion);
}

TEST(Entry, AHostThatDoesNotAnswerTheProductStringStillGetsAPlugin) {
    const host::ModuleLoader& module = testModule();
    ASSERT_TRUE(module.loaded()) << module.error();
    FakeHost host;
    // Without a value the host answers 0 and leaves the buffer unwritten, so the plug-in has to
    // manage without a name.
    host.productString.reset();
    vst::AEffect* effect = host.create(module.entry());
    ASSERT_NE(effect, nullptr);
    // This effect was created directly, without a `PluginInstance` to look after it, so the test
    // closes it itself.
    EXPECT_EQ(effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f), 1);
}

TEST(EffectRecord, HoldsTheInstrumentsIdentityAndShape) {
    PluginInstance plugin;
    const vst::AEffect& e = *plugin.effect();
    EXPECT_EQ(e.magic, vst::kEffectMagic);
    EXPECT_EQ(e.numPrograms, 99);
    EXPECT_EQ(e.numParams, 13);
    EXPECT_EQ(e.numInputs, 0);
    EXPECT_EQ(e.numOutputs, 2);
    EXPECT_EQ(e.uniqueID, 0x2D535E33);
    EXPECT_EQ(e.version, 1);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_NE(e.object, nullptr);
    EXPECT_NE(e.dispatcher, nullptr);
    EXPECT_NE(e.process, nullptr);
    EXPECT_NE(e.processReplacing, nullptr);
    EXPECT_NE(e.processDoubleReplacing, nullptr);
    EXPECT_NE(e.setParameter, nullptr);
    EXPECT_NE(e.getParameter, nullptr);
    // These bits must all be set. The checks below then refuse program chunks and any further bit
    // except the editor flag, so a newly announced capability has to be entered here as well.
    const vst::int32 required =
        vst::effFlagsCanReplacing | vst::effFlagsIsSynth | vst::effFlagsCanDoubleReplacing;
    EXPECT_EQ(e.flags & required, required);
    EXPECT_EQ(e.flags & vst::effFlagsProgramChunks, 0);
    EXPECT_EQ(e.flags & ~(required | vst::effFlagsHasEditor), 0);
}

TEST(EffectRecord, TheOldAccumulatingRenderCallLeavesTheBuffersAlone) {
    PluginInstance plugin;
    plugin.start();
    plugin.note(0, 60, 100);
    plugin.render(64);
    // Opposite signs tell the two sides apart, and 0.25 is exact in float, so plain equality
    // detects even the smallest amount added by the sounding note.
    std::vector<float> left(64, 0.25f), right(64, -0.25f);
    float* out[2] = {left.data(), right.data()};
    plugin.effect()->process(plugin.effect(), nullptr, out, 64);
    EXPECT_EQ(left, std::vector<float>(64, 0.25f));
    EXPECT_EQ(right, std::vector<float>(64, -0.25f));
}

TEST(Identity, NamesTheEffectVendorAndProduct) {
    PluginInstance plugin;
    struct Row {
        vst::int32 opcode;
        const char* text;
    };
    for (Row row :
         {Row{vst::effGetEffectName, "Quillora"}, Row{vst::effGetVendorString, "Harrowmere"},
          Row{vst::effGetProductString, "Quillora"}}) {
        // Starts at 0 so that an answer of 1 can only come from the call.
        vst::intptr answer = 0;
        EXPECT_EQ(plugin.text(row.opcode, 0, &answer), row.text) << "opcode " << row.opcode;
        EXPECT_EQ(answer, 1) << "opcode " << row.opcode;
    }
}

TEST(Identity, CanDoAnswersOnlyTheTwoExactEventStrings) {
    PluginInstance plugin;
    struct Row {
        const char* capability;
        vst::intptr answer;
    };
    // The refused rows include near misses: a plural too many, wrong case, a missing ending and
    // the empty string. A prefix or case-blind comparison would accept some of them.
    for (Row row :
         {Row{"receiveVstEvents", 1}, Row{"receiveVstMidiEvent", 1}, Row{"receiveVstMidiEvents", 0},
          Row{"receivevstevents", 0}, Row{"receiveVstEvent", 0}, Row{"sendVstEvents", 0},
          Row{"bypass", 0}, Row{"sizeWindow", 0}, Row{"", 0}}) {
        // The dispatcher takes a pointer to writable memory, so the literal is copied into a
        // buffer first.
        char text[64] = {};
        std::snprintf(text, sizeof(text), "%s", row.capability);
        EXPECT_EQ(plugin.dispatch(vst::effCanDo, 0, 0, text), row.answer)
            << '"' << row.capability << '"';
    }
}

TEST(Identity, OutputsZeroAndOneAreActiveStereoPinsAndThereIsNoThird) {
    PluginInstance plugin;
    for (int pin = 0; pin < 3; ++pin) {
        vst::VstPinProperties props{};
        // Label and arrangement type are filled in beforehand and must survive: the plug-in may
        // report through the flags only and has to leave the host's other fields as they were.
        std::snprintf(props.label, sizeof(props.label), "host label");
        props.arrangementType = 7;
        vst::intptr answer = plugin.dispatch(vst::effGetOutputProperties, pin, 0, &props);
        EXPECT_STREQ(props.label, "host label") << "pin " << pin;
        EXPECT_EQ(props.arrangementType, 7) << "pin " << pin;
        if (pin < 2) {
            EXPECT_EQ(answer, 1) << "pin " << pin;
            EXPECT_EQ(props.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo) << "pin " << pin;
        } else {
            // Pin 2 is one past the last output. The request is refused and the flags keep the
            // zero they were initialised with.
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(props.flags, 0);
        }
    }
    vst::VstPinProperties input{};
    EXPECT_EQ(plugin.dispatch(vst::effGetInputProperties, 0, 0, &input), 0);
}

TEST(Identity, SpeakerArrangementRequestSetsBothPointersToNull) {
    PluginInstance plugin;
    // Both pointers start at a real address, so finding null afterwards proves that the plug-in
    // wrote them. The address of the first travels in the integer argument, that of the second in
    // the pointer argument, and the answer is 0 even though both were written.
    int dummy = 0;
    void* in = &dummy;
    void* out = &dummy;
    EXPECT_EQ(
        plugin.dispatch(vst::effGetSpeakerArrangement, 0, reinterpret_cast<vst::intptr>(&in), &out),
        0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
}

TEST(Identity, TheEditorReports856By328AndOpensAndClosesWithoutAParentWindow) {
    PluginInstance plugin;
    ASSERT_NE(plugin.effect()->flags & vst::effFlagsHasEditor, 0);
    vst::ERect* rect = nullptr;
    // Both assertions must hold before the rectangle is read, since it belongs to the plug-in and
    // only its address is handed over.
    ASSERT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // Only the differences count, so the rectangle need not start at zero.
    EXPECT_EQ(rect->right - rect->left, 856);
    EXPECT_EQ(rect->bottom - rect->top, 328);
    EXPECT_EQ(plugin.dispatch(vst::effSetEditKnobMode, 0, vst::kLinearMode), 1);
    // Without a window of the host's the editor draws offscreen only; idle,
    // keys and the push work all the same, again and again.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
        plugin.setParameter(12, 0.25f * round);
        plugin.setParameter(105, 7.0f);
        // Runs after the two parameter calls while the editor is open, giving it the chance to
        // take them in before it closes.
        EXPECT_EQ(plugin.dispatch(vst::effEditIdle), 0);
        EXPECT_EQ(plugin.dispatch(vst::effEditKeyDown, ' ', vst::VKEY_SPACE, nullptr, 0.0f), 0)
            << "a key the editor does not use stays the host's";
        EXPECT_EQ(plugin.dispatch(vst::effEditKeyUp, ' ', vst::VKEY_SPACE, nullptr, 0.0f), 0);
        EXPECT_EQ(plugin.dispatch(vst::effEditClose), 0);
    }
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 2);
    // Idle and close without an open window are harmless.
    EXPECT_EQ(plugin.dispatch(vst::effEditIdle), 0);
    EXPECT_EQ(plugin.dispatch(vst::effEditClose), 0);
}

} // namespace
} // namespace quillora::test
