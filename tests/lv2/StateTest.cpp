// State: the whole bank with its names and the current program survive a save
// and a restore through lilv (as a session does); a state that cannot be read
// is refused whole, said through log:log, and changes nothing.
#include "Lv2TestHost.h"

#include "core/ProgramBank.h"
#include "lv2/dsp/StateText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace quillora::test {
namespace {

// Renames program 3 through our UI's message, edits two programs through
// the host's ports and leaves program 7 current (chosen by MIDI).
void editAndRename(Lv2Instance& plugin) {
    // The select message has to be run before the ports move, because port values go into the
    // program that is current: 0.7 and 0.125 land in program 3.
    lv2::MessageBuffer message(plugin.map());
    message.selectProgram(plugin.urids(), 3);
    plugin.send(message);
    plugin.run(64);
    plugin.port(0) = 0.7f;
    plugin.port(11) = 0.125f;
    message.rename(plugin.urids(), 3, "Night Keys");
    plugin.send(message);
    // This block takes the port values and hands the rename to the worker; the worker's answer
    // needs another block to come back.
    plugin.run(64);
    plugin.runWorker();
    plugin.run(64);
    plugin.midi(0, 0xC0, 7);
    plugin.run(64);
    // Set a block after the program change, so the 0.25 is an edit of program 7 and not of program
    // 3.
    plugin.port(5) = 0.25f;
    plugin.run(64);
}

std::string savedText(Lv2Instance& plugin) {
    LilvState* state = plugin.saveState();
    std::string text = plugin.stateText(state);
    lilv_state_free(state);
    return text;
}

// What our UI would be told after it opens.
std::vector<Notice> toldOnHello(Lv2Instance& plugin) {
    // Old notices are thrown away first, so the result holds just what this hello brought. One
    // block is enough, as no worker is involved.
    plugin.notices();
    lv2::MessageBuffer hello(plugin.map());
    hello.hello(plugin.urids());
    plugin.send(hello);
    plugin.run(64);
    return plugin.notices();
}

TEST(Lv2State, RenamedAndEditedProgramsAndTheCurrentOneSurviveSaveAndRestore) {
    std::string text;
    {
        // The scope ends this instance before the second one starts, so the text is the one thing
        // carried over.
        Lv2Instance before;
        editAndRename(before);
        text = savedText(before);
    }
    EXPECT_NE(text.find("Night Keys"), std::string::npos) << text;

    Lv2Instance after;
    LilvState* state = after.stateFromText(text);
    ASSERT_NE(state, nullptr);
    after.restoreState(state);
    lilv_state_free(state);
    after.run(64);
    EXPECT_TRUE(after.logged().empty());
    // Saving again must give the same text, so anything lost or rewritten on the way in shows
    // here.
    EXPECT_EQ(savedText(after), text);

    std::vector<std::string> names;
    Notice shown;
    for (const Notice& n : toldOnHello(after)) {
        if (n.type == lv2::MessageType::names)
            names.insert(names.end(), n.names.begin(), n.names.end());
        if (n.type == lv2::MessageType::programShown)
            shown = n;
    }
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kNumPrograms));
    EXPECT_EQ(names[3], "Night Keys");
    EXPECT_EQ(names[0], "Orvella");
    EXPECT_EQ(shown.number, 7);
    ASSERT_EQ(shown.values.size(), static_cast<std::size_t>(kNumParameters));
    EXPECT_EQ(shown.values[5], 0.25f);
    // Program 3's edits came back too: choose it and look.
    lv2::MessageBuffer select(after.map());
    select.selectProgram(after.urids(), 3);
    after.send(select);
    after.run(64);
    for (const Notice& n : after.notices()) {
        if (n.type != lv2::MessageType::programShown)
            continue;
        EXPECT_EQ(n.number, 3);
        EXPECT_EQ(n.values[0], 0.7f);
        EXPECT_EQ(n.values[11], 0.125f);
    }
}

// ---- damaged states

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    std::vector<std::uint8_t> b(text.begin(), text.end());
    // An atom string's size counts its closing zero, so an empty text still gives one byte.
    b.push_back(0);
    return b;
}

std::vector<std::uint8_t> bytesOf(std::int32_t n) {
    std::vector<std::uint8_t> b(sizeof n);
    std::memcpy(b.data(), &n, sizeof n);
    return b;
}

std::string goodBankText() {
    return lv2::bankStateText(ProgramBank{});
}

// Changes the first occurrence. If the searched text is absent, find gives npos and replace
// throws, so a case cannot go on with an undamaged text.
std::string replaced(std::string text, std::string_view what, std::string_view with) {
    text.replace(text.find(what), what.size(), with);
    return text;
}

// The properties come from a function because the URIDs are those of the plug-in made later in the
// loop; reason is a piece of the log line expected.
struct Damage {
    const char* what;
    std::function<std::vector<Lv2Instance::Property>(const lv2::Urids&)> properties;
    const char* reason;
};

// A bank (or preset) text and a program number as a state holds them.
using Properties = std::vector<Lv2Instance::Property>;
// The bank is entry 0 and the program entry 1; cases below damage a good state through these
// indices.
Properties bankState(const lv2::Urids& u, const std::string& text, std::int32_t program) {
    return {{u.bankProperty, bytesOf(text), u.atomString},
            {u.programProperty, bytesOf(program), u.atomInt}};
}

TEST(Lv2State, ADamagedStateIsRefusedWholeAndSaysWhyThroughTheHostsLog) {
    const std::string good = goodBankText();
    // The 7 is the length of Empty plus CR and LF, so the cut falls after that whole line.
    std::string fewer = good.substr(0, good.find("Empty\r\n") + 7); // 6 programs
    // Drops the last two of the 13 values, 0.5 and 1, so the name comes after 11.
    std::string shortLine =
        replaced(good, "0.5 0.5 0.5 0.5 0.65 0.5 0 0.25 0.5 0.146 0.5 0.5 1 Orvella",
                 "0.5 0.5 0.5 0.5 0.65 0.5 0 0.25 0.5 0.146 0.5 Orvella");
    const std::vector<Damage> damages = {
        {"another header",
         [&](const lv2::Urids& u) {
             return bankState(u, replaced(good, "Quillora Preset Bank", "Quillora Bank"), 2);
         },
         "header"},
        {"programs missing", [&](const lv2::Urids& u) { return bankState(u, fewer, 2); },
         "missing"},
        {"a line short of a value", [&](const lv2::Urids& u) { return bankState(u, shortLine, 2); },
         "fewer than 13"},
        {"an empty text", [&](const lv2::Urids& u) { return bankState(u, "", 2); }, "header"},
        {"no current program",
         [&](const lv2::Urids& u) {
             return Properties{{u.bankProperty, bytesOf(good), u.atomString}};
         },
         "program is missing"},
        {"a program beyond 99", [&](const lv2::Urids& u) { return bankState(u, good, 99); },
         "out of range"},
        {"the bank as a number",
         [&](const lv2::Urids& u) {
             Properties p = bankState(u, good, 2);
             p[0] = {u.bankProperty, bytesOf(5), u.atomInt};
             return p;
         },
         "text"},
        {"the program as a float",
         [&](const lv2::Urids& u) {
             Properties p = bankState(u, good, 2);
             p[1].type = u.atomFloat;
             return p;
         },
         "program is missing"},
        {"a preset of another kind",
         [&](const lv2::Urids& u) {
             Properties p = bankState(u, "Quillora Preset\r\n1 2 3\r\n", 4);
             // The same entry moves to the preset's key, so the text is read as a preset, with 3
             // values instead of 13.
             p[0].key = u.presetProperty;
             return p;
         },
         "fewer than 13"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Lv2Instance plugin;
        // Starts from an edited bank, so that falling back to the factory bank would be caught as
        // well as applying part of the state.
        editAndRename(plugin);
        const std::string before = savedText(plugin);
        plugin.logged();
        EXPECT_NE(plugin.restoreProperties(d.properties(plugin.urids())), LV2_STATE_SUCCESS);
        plugin.run(64);
        const std::vector<std::string> logged = plugin.logged();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("not loaded"), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(d.reason), std::string::npos) << logged[0];
        EXPECT_EQ(savedText(plugin), before) << "nothing of it applied";
    }
}

TEST(Lv2State, ASessionsStateDamagedInItsTextLeavesTheFactoryBank) {
    std::string text;
    {
        Lv2Instance before;
        editAndRename(before);
        text = savedText(before);
    }
    // A session file edited by hand: one program line loses its values.
    const std::size_t at = text.find("Night Keys");
    ASSERT_NE(at, std::string::npos);
    // rfind gives the line break before the name, and one past it the line starts; with no break,
    // npos + 1 wraps to 0. The erase then leaves the name without its values.
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    text.erase(lineStart, at - lineStart);

    Lv2Instance fresh;
    const std::string factory = savedText(fresh);
    LilvState* state = fresh.stateFromText(text);
    // The damage sits inside the bank's text, so lilv still reads the state and the refusal is
    // left to the plug-in.
    ASSERT_NE(state, nullptr);
    fresh.restoreState(state);
    lilv_state_free(state);
    fresh.run(64);
    ASSERT_EQ(fresh.logged().size(), 1u);
    // The ports took the session's values (the host sets those itself); the
    // bank and program are still the factory's.
    for (const Notice& n : toldOnHello(fresh)) {
        for (const std::string& name : n.names) {
            EXPECT_NE(name, "Night Keys");
        }
    }
    // Program 0's factory values go back on the ports, so the session's port values cannot make
    // the saved texts differ.
    for (int i = 0; i < kNumParameters; ++i)
        fresh.port(i) = ProgramBank{}[0].value(i);
    EXPECT_EQ(savedText(fresh), factory);
}

} // namespace
} // namespace quillora::test
