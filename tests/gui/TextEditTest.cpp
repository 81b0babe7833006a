// The text field: an edit begins on a left click with all text selected,
// Enter or a lost focus ends it, the result is cut to 255 bytes of UTF-8, and
// the listener hears only of a changed text.
#include "GuiFixture.h"

#include "gui/CTextEdit.h"

#include <string>

using namespace gui;
using guitest::Event;

namespace {

class TextEditTest : public guitest::GuiFixture {
protected:
    // The colours and the alignment set here are what the first test expects to find again in the
    // native editor's style.
    TextEditTest() {
        field = new CTextEdit(CRect(52, 10, 180, 26), &listener, 102, "Init");
        field->setFontColor(kBlackCColor);
        field->setBackColor({135, 173, 52, 255});
        field->setHoriAlign(kLeftText);
        frame->addView(field);
    }
    CTextEdit* field;
};

TEST_F(TextEditTest, ALeftClickOpensTheEditorOverTheFieldWithItsTextAndLook) {
    window().click(60, 15);
    ASSERT_TRUE(window().isTextEditOpen());
    ASSERT_EQ(window().textEdits().size(), 1u);
    // The window's record of the editor it was asked to open. Area, text and look must all come
    // from the field.
    const auto& e = window().textEdits()[0];
    EXPECT_EQ(CRect::fromPlatform(e.area), CRect(52, 10, 180, 26));
    EXPECT_EQ(e.text, "Init");
    EXPECT_EQ(e.style.maxCharacters, 255);
    EXPECT_EQ(e.style.backColour.green, 173);
    EXPECT_FALSE(e.style.centred);
    // The host is told that the edit began, and no end may follow while the editor is open.
    EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 102, 0}}));
    window().click(60, 15); // lands in the open editor
    EXPECT_EQ(window().textEdits().size(), 1u);
}

TEST_F(TextEditTest, OtherButtonsDoNotEdit) {
    window().click(60, 15, kRButton);
    window().click(60, 15, kMButton);
    EXPECT_FALSE(window().isTextEditOpen());
}

TEST_F(TextEditTest, TheListenerHearsOnlyOfAChangedText) {
    // An empty `typed` means that no key is pressed, so deleting the text needs the separate
    // `clear` flag.
    struct Case {
        const char* name;
        std::string typed; // empty: type nothing
        bool clear;
        std::string result;
        bool told;
    } cases[] = {
        {"Enter without change", "", false, "Init", false},
        {"same text typed again", "Init", false, "Init", false},
        {"new name", "Rhodes", false, "Rhodes", true},
        {"cleared", "", true, "", true},
    };
    for (const Case& c : cases) {
        // The field is reset before the logs are emptied, so only what the edit itself causes is
        // counted.
        field->setText("Init");
        listener.events.clear();
        editor.events.clear();
        window().click(60, 15);
        if (c.clear)
            window().type("");
        if (!c.typed.empty())
            window().type(c.typed);
        window().pressEnter();
        EXPECT_EQ(field->getText(), c.result) << c.name;
        EXPECT_EQ(listener.values().size(), c.told ? 1u : 0u) << c.name;
        // The host gets its begin and end pair for every edit, even when the text stays the same
        // and the listener hears nothing.
        EXPECT_EQ(editor.events, (std::vector<Event>{{"host-begin", 102, 0}, {"host-end", 102, 0}}))
            << c.name;
        EXPECT_FALSE(field->isEditing());
        EXPECT_EQ(frame->getFocusView(), nullptr);
    }
}

TEST_F(TextEditTest, AClickElsewhereCommitsLikeEnterAndEscapeKeepsTheText) {
    window().click(60, 15);
    window().type("Wurly");
    // This point is well below the field, so the click takes the focus away and the typed text is
    // stored.
    window().click(10, 100);
    EXPECT_EQ(field->getText(), "Wurly");
    EXPECT_EQ(listener.values().size(), 1u);
    window().click(60, 15);
    window().type("Nope");
    window().pressEscape();
    EXPECT_EQ(field->getText(), "Wurly");
    // Still the one notification from "Wurly": Escape neither stores the text nor reports it.
    EXPECT_EQ(listener.values().size(), 1u);
}

TEST_F(TextEditTest, LongTextIsCutTo255BytesWithoutSplittingACharacter) {
    // 255 characters make 510 bytes, so the limit on characters alone does not keep the text
    // within 255 bytes. A plain cut at 255 would split the 128th character; 127 whole ones take
    // 254 bytes.
    std::string umlauts;
    for (int i = 0; i < 255; ++i)
        umlauts += "\xC3\xA4"; // two bytes each
    window().click(60, 15);
    window().type(umlauts);
    window().pressEnter();
    EXPECT_EQ(field->getText().size(), 254u);
    EXPECT_EQ(field->getText(), umlauts.substr(0, 254));
    // The same limit holds for text set from code. With one-byte characters all 255 bytes are
    // used.
    field->setText(std::string(300, 'x'));
    EXPECT_EQ(field->getText().size(), 255u);
}

TEST_F(TextEditTest, StoringATextDuringAnEditLeavesTheEditorAlone) {
    window().click(60, 15);
    window().type("Typed");
    // Changes only what the field holds; the open editor keeps its own text. On Enter "Typed" is
    // compared with "Stored", not with the "Init" the edit began with, and so counts as a change.
    field->setText("Stored");
    EXPECT_EQ(window().editText(), "Typed");
    window().pressEnter();
    EXPECT_EQ(field->getText(), "Typed");
    EXPECT_EQ(listener.values().size(), 1u) << "differs from what the field held";
}

TEST_F(TextEditTest, ClosingTheFrameDuringAnEditSendsNothing) {
    window().click(60, 15);
    // The frame goes away with the editor still open, without Enter or a click elsewhere. That
    // must not count as the end of an edit that the listener hears of.
    frame->forget();
    frame = nullptr;
    EXPECT_TRUE(listener.values().empty());
}

} // namespace
