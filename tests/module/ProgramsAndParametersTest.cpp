// Programs and parameters as a host's program list and generic editor see
// them: selection with its wrap rule, names, renames, values and value texts.
#include "PluginInstance.h"
#include "SignalMeasure.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace quillora::test {
namespace {

// Each row starts from the program the row before left selected, so their order matters.
TEST(Programs, SelectionWrapsBelowNinetyNineAndIgnoresTheRest) {
    PluginInstance plugin;
    struct Row {
        vst::intptr value;
        vst::intptr current; // expected afterwards
        int refreshes;       // audioMasterUpdateDisplay calls it causes
    };
    // Selecting 5 twice refreshes twice: choosing the current program still counts as a selection.
    // Values from 99 up change nothing and refresh nothing. Any negative value tried lands on 98,
    // so -7 does not count back seven places.
    const Row rows[] = {{5, 5, 1}, {5, 5, 1},   {98, 98, 1}, {99, 98, 0}, {200, 98, 0},
                        {0, 0, 1}, {-1, 98, 1}, {3, 3, 1},   {-7, 98, 1}, {1 << 20, 98, 0}};
    for (const Row& row : rows) {
        int before = plugin.host().count(vst::audioMasterUpdateDisplay);
        // The answer is 0 whether the value was taken or ignored, so a host can learn the outcome
        // only by asking for the current program.
        EXPECT_EQ(plugin.dispatch(vst::effSetProgram, 0, row.value), 0);
        EXPECT_EQ(plugin.dispatch(vst::effGetProgram), row.current) << "value " << row.value;
        EXPECT_EQ(plugin.host().count(vst::audioMasterUpdateDisplay) - before, row.refreshes)
            << "value " << row.value;
    }
}

TEST(Programs, SelectingTheCurrentProgramAgainStopsEverySoundingNote) {
    PluginInstance plugin;
    plugin.start();
    plugin.note(0, 60, 110);
    plugin.note(0, 67, 110);
    ASSERT_GT(rms(plugin.render(2400).left, 1200, 2400), 1e-3);
    // Program 0 is the one a new instance starts on, so this selects what is already selected. The
    // silence after it must be exact, with no release tail.
    plugin.dispatch(vst::effSetProgram, 0, 0);
    Stereo after = plugin.render(2400);
    EXPECT_EQ(peak(after.left, 0, 2400), 0.0);
    EXPECT_EQ(peak(after.right, 0, 2400), 0.0);
}

TEST(Programs, FreshBankHoldsTheFactoryNamesThenEmptySlots) {
    PluginInstance plugin;
    const char* factory[] = {"Orvella", "Bright", "Mellow", "Autopan", "Tremolo"};
    for (int i = 0; i < 99; ++i) {
        char name[256];
        std::memset(name, 0x5A, sizeof(name));
        // The category (value) is ignored.
        EXPECT_EQ(plugin.dispatch(vst::effGetProgramNameIndexed, i, 7, name), 1) << i;
        // Slots 0 to 4 carry factory names and 5 to 98 read "Empty". The buffer was filled with a
        // nonzero byte, so the comparison also depends on the plug-in writing the terminator.
        EXPECT_STREQ(name, i < 5 ? factory[i] : "Empty") << i;
    }
    // Starts at 1 so that the zeros expected below must come from the requests. Indices just
    // outside the bank, 99 and -1, leave the buffer alone and answer 0.
    vst::intptr answer = 1;
    EXPECT_EQ(plugin.text(vst::effGetProgramNameIndexed, 99, &answer), "<untouched>");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(plugin.text(vst::effGetProgramNameIndexed, -1, &answer), "<untouched>");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(plugin.text(vst::effGetProgramName), "Orvella");
    plugin.dispatch(vst::effSetProgram, 0, 3);
    EXPECT_EQ(plugin.text(vst::effGetProgramName), "Autopan");
}

TEST(Programs, RenamingKeepsTwentyFourBytesAndTellsTheHostNothing) {
    PluginInstance plugin;
    plugin.dispatch(vst::effSetProgram, 0, 7);
    // Counted after the selection above, which causes a refresh of its own; the renames must then
    // add none.
    int refreshes = plugin.host().count(vst::audioMasterUpdateDisplay);
    struct Row {
        const char* given;
        const char* kept;
    };
    // The second name has 30 characters and is cut after the 24th, x. An empty name is kept as it
    // is and does not turn back into "Empty".
    for (Row row :
         {Row{"Stage Tines", "Stage Tines"},
          Row{"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"}, Row{"", ""}}) {
        // A copy, because the dispatcher takes a pointer to writable memory and the row holds a
        // constant text.
        std::string given = row.given;
        EXPECT_EQ(plugin.dispatch(vst::effSetProgramName, 0, 0, given.data()), 0);
        EXPECT_EQ(plugin.text(vst::effGetProgramName), row.kept);
        EXPECT_EQ(plugin.text(vst::effGetProgramNameIndexed, 7), row.kept);
    }
    EXPECT_EQ(plugin.host().count(vst::audioMasterUpdateDisplay), refreshes);
    // The neighbouring slot shows that a rename touches the current program only.
    EXPECT_EQ(plugin.text(vst::effGetProgramNameIndexed, 6), "Empty");
}

TEST(Parameters, NamesAndLabels) {
    PluginInstance plugin;
    const char* names[] = {"Hardness", "Treble",  "Decay",   "Release", "ModRate",
                           "ModAmt",   "Overdrv", "VelSens", "Tuning",  "Random",
                           "MaxPoly",  "Stereo",  "Volume"};
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(plugin.text(vst::effGetParamName, i), names[i]);
        // Labels are empty because units such as Hz and ct are part of the value text itself.
        EXPECT_EQ(plugin.text(vst::effGetParamLabel, i), "") << i;
    }
    EXPECT_EQ(plugin.text(vst::effGetParamName, 13), "<untouched>");
    EXPECT_EQ(plugin.text(vst::effGetParamName, -1), "<untouched>");
    // Unlike the name request, which leaves the buffer untouched for a bad index, the label
    // request writes an empty text even there.
    EXPECT_EQ(plugin.text(vst::effGetParamLabel, 50), "");
}

TEST(Parameters, ValueTextsReachTheHostWhole) {
    PluginInstance plugin;
    struct Row {
        int index;
        float value;
        const char* text;
    };
    // Hardness and Treble map 0 to 1 onto -100 to +100. The sign is chosen before rounding: 0.4999
    // is -0.02 and reads "-0.0", while exactly 0.5 has no sign. ModAmt splits at the middle, with
    // 0.5 itself on the Pan side: 0.25 is Pan 50.0 and 0.75 is Trem 50.0. Random is 50 times the
    // square, so 0.5 gives 12.5 ct. The MaxPoly rows fit 1 plus the whole part of 31.9 times the
    // value: 0.031 gives 0.989 and one voice, 0.0314 gives 1.002 and two.
    const Row rows[] = {
        {0, 0.0f, "-100.0"},      {0, 0.5f, "0.0"},          {0, 1.0f, "+100.0"},
        {0, 0.4999f, "-0.0"},     {0, 0.5001f, "+0.0"},      {1, 0.0f, "-100.0"},
        {2, 0.25f, "25.0"},       {3, 0.25f, "25.0"},        {4, 0.0f, "0.07 Hz"},
        {4, 0.5f, "1.65 Hz"},     {4, 1.0f, "36.97 Hz"},     {4, 0.65f, "4.19 Hz"},
        {4, 0.25f, "0.35 Hz"},    {5, 0.0f, "Pan 100.0"},    {5, 0.5f, "Pan 0.0"},
        {5, 0.5001f, "Trem 0.0"}, {5, 1.0f, "Trem 100.0"},   {5, 0.25f, "Pan 50.0"},
        {5, 0.75f, "Trem 50.0"},  {6, 1.0f, "100.0"},        {7, 0.5f, "50.0"},
        {8, 0.0f, "-50.0 ct"},    {8, 0.5f, "0.0 ct"},       {8, 1.0f, "+50.0 ct"},
        {8, 0.4996f, "-0.0 ct"},  {9, 0.5f, "12.5 ct"},      {9, 0.146f, "1.1 ct"},
        {9, 0.246f, "3.0 ct"},    {9, 1.0f, "50.0 ct"},      {10, 0.0f, "1 voices"},
        {10, 0.031f, "1 voices"}, {10, 0.0314f, "2 voices"}, {10, 0.146f, "5 voices"},
        {10, 0.25f, "8 voices"},  {10, 0.5f, "16 voices"},   {10, 0.97f, "31 voices"},
        {10, 1.0f, "32 voices"},  {10, 2.0f, "64 voices"},   {11, 0.5f, "100.0"},
        {11, 1.0f, "200.0"},      {12, 0.5f, "50.0"},
    };
    for (const Row& row : rows) {
        plugin.setParameter(row.index, row.value);
        // Exact equality is intended: the value comes back as it was set, not rounded to what the
        // text shows.
        EXPECT_EQ(plugin.getParameter(row.index), row.value);
        EXPECT_EQ(plugin.text(vst::effGetParamDisplay, row.index), row.text)
            << "parameter " << row.index << " at " << row.value;
    }
    EXPECT_EQ(plugin.text(vst::effGetParamDisplay, 13), "<untouched>");
}

TEST(Parameters, ValuesLiveInTheCurrentProgram) {
    PluginInstance plugin;
    // Programs 0 and 4 start with different values, so reading the same index after a selection
    // shows which program answers.
    EXPECT_EQ(plugin.getParameter(9), 0.146f);
    EXPECT_EQ(plugin.text(vst::effGetParamDisplay, 5), "Pan 0.0");
    plugin.dispatch(vst::effSetProgram, 0, 4);
    EXPECT_EQ(plugin.getParameter(9), 0.246f);
    EXPECT_EQ(plugin.text(vst::effGetParamDisplay, 5), "Trem 50.0");
    plugin.dispatch(vst::effSetProgram, 0, 1);
    EXPECT_EQ(plugin.getParameter(0), 1.0f);
    EXPECT_EQ(plugin.getParameter(1), 0.8f);
    EXPECT_EQ(plugin.getParameter(6), 0.5f);

    // Changes program 1 only: program 2 still reads its own 0.5, and going back to 1 finds 0.25
    // again, so selecting a program does not reload its original values.
    plugin.setParameter(3, 0.25f);
    plugin.dispatch(vst::effSetProgram, 0, 2);
    EXPECT_EQ(plugin.getParameter(3), 0.5f);
    plugin.dispatch(vst::effSetProgram, 0, 1);
    EXPECT_EQ(plugin.getParameter(3), 0.25f);
    // Indices on either side of the thirteen parameters read as 0.
    EXPECT_EQ(plugin.getParameter(13), 0.0f);
    EXPECT_EQ(plugin.getParameter(-1), 0.0f);
    // Stored unclamped.
    plugin.setParameter(10, 2.0f);
    EXPECT_EQ(plugin.getParameter(10), 2.0f);
}

TEST(Parameters, CommandIndicesStepAndSelectProgramsWithoutAnEditor) {
    PluginInstance plugin;
    // Starts at the last program so that the first step forward has to wrap.
    plugin.dispatch(vst::effSetProgram, 0, 98);
    int refreshes = plugin.host().count(vst::audioMasterUpdateDisplay);
    // Index 103 steps forward when set to 1.0 and ignores 0.0, as when a button is released. The
    // pair therefore moves 98 to 0 once and adds one refresh.
    plugin.setParameter(103, 1.0f);
    plugin.setParameter(103, 0.0f);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 0);
    EXPECT_EQ(plugin.host().count(vst::audioMasterUpdateDisplay), refreshes + 1);
    plugin.setParameter(104, 0.0f);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 0);
    // Index 104 steps backward under the same rule, so from program 0 it wraps to 98.
    plugin.setParameter(104, 1.0f);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 98);
    struct Row {
        float menu;
        vst::intptr program;
    };
    // Index 105 takes the menu value, drops its fraction and subtracts 5: 7.9 gives program 2 and
    // 103 gives 98. Just past the end it wraps, unlike effSetProgram, which ignores 99: 104 goes
    // to program 0. Below the start, 4 goes to 98.
    for (Row row : {Row{7.0f, 2}, Row{7.9f, 2}, Row{5.0f, 0}, Row{103.0f, 98}, Row{104.0f, 0},
                    Row{4.0f, 98}}) {
        plugin.setParameter(105, row.menu);
        EXPECT_EQ(plugin.dispatch(vst::effGetProgram), row.program) << "menu " << row.menu;
    }
    // Indices 101 and 50 must leave the selection alone, and a value set at 50 is not stored, so
    // it reads back as 0.
    plugin.setParameter(101, 1.0f);
    plugin.setParameter(50, 0.3f);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 98);
    EXPECT_EQ(plugin.getParameter(50), 0.0f);
    // The host does not automate commands; nothing reports them back to it.
    EXPECT_EQ(plugin.host().count(vst::audioMasterAutomate), 0);
}

} // namespace
} // namespace quillora::test
