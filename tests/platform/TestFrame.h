// A small frame of the real kit for the back-end tests: the editor's
// background, one film-strip knob, a kick button and a label. Built either
// inside a native window or offscreen (no parent: the kit's own render, which
// the headless back-end shows verbatim).
#pragma once

#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/CKickButton.h"
#include "gui/COptionMenu.h"
#include "gui/CTextEdit.h"
#include "gui/CTextLabel.h"
#include "platform/ProgramMenu.h"

#include <vector>

namespace test {

// Remembers which controls reported and with what value.
struct RecordingListener : gui::CControlListener {
    // Copies tag and value at the moment of the report, so later changes of the control leave the
    // record as it was.
    void valueChanged(gui::CControl* control) override {
        changes.push_back({control->getTag(), control->getValue()});
    }
    struct Change {
        int tag;
        float value;
    };
    std::vector<Change> changes;
};

struct TestFrame {
    static constexpr gui::CRect kKnob{60, 60, 124, 124};
    static constexpr gui::CRect kButton{700, 40, 716, 56};
    static constexpr gui::CRect kField{340, 92, 460, 108};
    static constexpr gui::CPoint kMenu{470, 88};

    explicit TestFrame(void* parent) {
        auto* background = new gui::CBitmap("Background");
        // A null parent builds the frame without a native window; everything below is the same for
        // both kinds, which lets their pictures be compared.
        frame = new gui::CFrame(gui::CRect(0, 0, 856, 328), parent, nullptr);
        frame->setBackground(background);
        // Drops the creator's reference once the frame has been handed the bitmap. The other
        // pictures follow the same order: last use here first, then forget().
        background->forget();
        auto* strip = new gui::CBitmap("Knob");
        // Knob and button get no listener, so only the text field (102) and the menu (105) can add
        // to listener.changes.
        knob = new gui::CAnimKnob(kKnob, nullptr, 0, 101, 64, strip);
        knob->setValue(0.5f);
        frame->addView(knob);
        strip->forget();
        auto* next = new gui::CBitmap("Next");
        // The right edge is 700 plus the picture's width; kButton's own 716 is not used.
        button = new gui::CKickButton(
            gui::CRect(kButton.left, kButton.top, kButton.left + next->getWidth(), kButton.bottom),
            nullptr, 103, 16, next);
        frame->addView(button);
        next->forget();
        field = new gui::CTextEdit(kField, &listener, 102, "Init Piano");
        field->setBackColor({135, 173, 52, 255});
        field->setFrameColor({135, 173, 52, 255});
        field->setFontColor({0, 0, 0, 255});
        field->setHoriAlign(gui::kLeftText);
        frame->addView(field);
        auto* inactive = new gui::CBitmap("MenuInactive");
        auto* active = new gui::CBitmap("MenuActive");
        menu = new gui::COptionMenu(gui::CRect(kMenu.x, kMenu.y, kMenu.x + inactive->getWidth(),
                                               kMenu.y + inactive->getHeight()),
                                    &listener, 105, inactive, active);
        // Only the titles are passed on, not the check mark or the column breaks. The separator
        // counts as an entry, so it keeps index 4 and "Program 1" is index 5.
        for (const gui::PlatformMenuItem& item : programMenu())
            menu->addEntry(item.separator ? "-" : item.title);
        // Columns of 26 break before indices 26, 52 and 78, where programMenu() sets its breaks.
        menu->setNbItemsPerColumn(26);
        frame->addView(menu);
        inactive->forget();
        active->forget();
        frame->addView(
            new gui::CTextLabel(gui::CRect(300, 290, 560, 310), "Quillora \xe2\x80\x93 test"));
    }
    // Releases the frame alone; the control pointers are not released here and must not be used
    // afterwards.
    ~TestFrame() { frame->forget(); }
    TestFrame(const TestFrame&) = delete;
    TestFrame& operator=(const TestFrame&) = delete;

    const std::vector<std::uint32_t>& pixels() const { return frame->getSurface().pixels(); }

    // Members are destroyed after the destructor's body, so the listener still exists while the
    // frame is being released.
    RecordingListener listener;
    gui::CFrame* frame = nullptr;
    gui::CAnimKnob* knob = nullptr;
    gui::CKickButton* button = nullptr;
    gui::CTextEdit* field = nullptr;
    gui::COptionMenu* menu = nullptr;
};

} // namespace test
