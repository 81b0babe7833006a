// What both editor window tests play: the module's editor, opened by a
// stand-in host through effEditOpen in a real window (X11 or Windows) and
// driven with real input, beside the plug-in built into the test with its
// editor on the headless back-end. Every gesture goes to both; afterwards the
// window read back must equal the headless render, and both hosts must have
// been told the same automation and edit gestures.
//
// The platform supplies a Driver: open(PluginInstance&), press(x, y, button),
// moveTo(x, y), release(x, y, button) with button 1 left and 3 right,
// wheel(x, y, notches), pickFromMenu(x, y, downs, shot) (click at (x, y), step
// down `downs` items with the keyboard, choose), clickAndType(x, y, text,
// shot) (click, type, screenshot, Enter), settle() (pump and effEditIdle),
// readBack(), screenshot(name), destroyHostWindow() and newHostWindow().
#pragma once

#include "HeadlessEditor.h"
#include "PluginInstance.h"
#include "gui/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace quillora::test {

// The editor's layout, as a musician sees it.
namespace layout {
inline constexpr int kWidth = 856, kHeight = 328;
struct Point {
    int x, y;
};
inline constexpr Point kTuningKnob{96, 112}, kRandomKnob{168, 112}, kVolumeKnob{760, 232};
inline constexpr Point kTitle{428, 68}, kNameField{400, 98}, kMenuButton{341, 120};
inline constexpr Point kPreviousButton{364, 120}, kNextButton{380, 120};
} // namespace layout

// Keyboard steps from the top of the menu to an entry: the first step lands on
// entry 0, and the separator (entry 4) is stepped over.
inline int menuSteps(int entry) {
    return entry < 4 ? entry + 1 : entry;
}

// What a host hears of the user's gestures: automate, begin-edit, end-edit.
struct Gesture {
    vst::int32 opcode, index;
    float value;
    bool operator==(const Gesture&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Gesture& g) {
    return out << "{" << g.opcode << ", " << g.index << ", " << g.value << "}";
}

inline std::vector<Gesture> gesturesHeard(const FakeHost& host, bool automationOnly = false) {
    std::vector<Gesture> out;
    for (const HostCall& c : host.calls())
        if (c.opcode == vst::audioMasterAutomate ||
            (!automationOnly &&
             (c.opcode == vst::audioMasterBeginEdit || c.opcode == vst::audioMasterEndEdit)))
            out.push_back({c.opcode, c.index, c.opcode == vst::audioMasterAutomate ? c.opt : 0});
    return out;
}

template <typename Driver>
class EditorWindowScript {
public:
    EditorWindowScript() {
        shown.start();
        driver.open(shown);
        reference.open();
        driver.settle();
        shown.host().clear();
        reference.plugin().host().clear();
    }
    ~EditorWindowScript() { shown.dispatch(vst::effEditClose); }

    // ---- one gesture, to the window and to the reference

    void press(layout::Point p, int button = 1) {
        driver.press(p.x, p.y, button);
        reference.press(p.x, p.y, button == 1 ? gui::kLButton : gui::kRButton);
    }
    void moveTo(layout::Point p) {
        driver.moveTo(p.x, p.y);
        reference.moveTo(p.x, p.y, gui::kLButton);
    }
    void release(layout::Point p, int button = 1) {
        driver.release(p.x, p.y, button);
        reference.release(p.x, p.y, button == 1 ? gui::kLButton : gui::kRButton);
    }
    void click(layout::Point p, int button = 1) {
        press(p, button);
        release(p, button);
    }
    void wheel(layout::Point p, int notches) {
        driver.wheel(p.x, p.y, notches);
        reference.wheel(p.x, p.y, static_cast<float>(notches));
    }
    void pickFromMenu(int entry, const char* shot = nullptr) {
        reference.answerMenu(entry);
        reference.press(layout::kMenuButton.x, layout::kMenuButton.y, gui::kLButton);
        reference.release(layout::kMenuButton.x, layout::kMenuButton.y, gui::kLButton);
        driver.pickFromMenu(layout::kMenuButton.x, layout::kMenuButton.y, menuSteps(entry), shot);
    }
    void rename(const std::string& text, const char* shot = nullptr) {
        reference.press(layout::kNameField.x, layout::kNameField.y, gui::kLButton);
        reference.release(layout::kNameField.x, layout::kNameField.y, gui::kLButton);
        reference.typeAndEnter(text);
        driver.clickAndType(layout::kNameField.x, layout::kNameField.y, text, shot);
    }

    // ---- what is seen

    // Asked again for up to a second while they differ: a busy machine may
    // deliver the last input to the window late.
    int differingPixels() {
        reference.idle();
        int differing = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            driver.settle();
            differing = reference.differingPixels(driver.readBack());
            if (differing == 0)
                break;
        }
        return differing;
    }
    void expectSameGesturesHeard() {
        EXPECT_EQ(gesturesHeard(shown.host()), gesturesHeard(reference.plugin().host()));
    }
    int program() { return static_cast<int>(shown.dispatch(vst::effGetProgram)); }

    // ---- the scenes

    void opensShowingTheHeadlessRender() {
        vst::ERect* rect = nullptr;
        EXPECT_EQ(shown.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, layout::kWidth);
        EXPECT_EQ(rect->bottom - rect->top, layout::kHeight);
        EXPECT_EQ(differingPixels(), 0);
        driver.screenshot("editor-at-rest");
        EXPECT_TRUE(gesturesHeard(shown.host()).empty());
    }

    void dragsAKnobWithItsValueBox() {
        const float before = shown.getParameter(12);
        const layout::Point k = layout::kVolumeKnob;
        press(k);
        for (int step = 1; step <= 6; ++step)
            moveTo({k.x, k.y + 6 * step}); // down turns it down: 36 of 200 pixels
        EXPECT_EQ(differingPixels(), 0) << "during the drag";
        driver.screenshot("editor-tooltip");
        release({k.x, k.y + 36});
        EXPECT_EQ(differingPixels(), 0) << "after the release";
        EXPECT_LT(shown.getParameter(12), before);
        EXPECT_EQ(shown.getParameter(12), reference.plugin().getParameter(12));
        const std::vector<Gesture> heard = gesturesHeard(shown.host());
        ASSERT_GE(heard.size(), 3u);
        EXPECT_EQ(heard.front(), (Gesture{vst::audioMasterBeginEdit, 12, 0}));
        EXPECT_EQ(heard.back(), (Gesture{vst::audioMasterEndEdit, 12, 0}));
        for (std::size_t i = 1; i + 1 < heard.size(); ++i) {
            EXPECT_EQ(heard[i].opcode, vst::audioMasterAutomate);
            EXPECT_EQ(heard[i].index, 12);
        }
        EXPECT_EQ(heard[heard.size() - 2].value, shown.getParameter(12));
        expectSameGesturesHeard();
        // A right click turns nothing and shows no box.
        click(k, 3);
        EXPECT_EQ(differingPixels(), 0) << "after a right click";
        EXPECT_EQ(shown.getParameter(12), reference.plugin().getParameter(12));
    }

    void wheelTurnsKnobsAndTheirBoxesStay() {
        const float tuning = shown.getParameter(8), random = shown.getParameter(9);
        wheel(layout::kTuningKnob, 1);
        wheel(layout::kRandomKnob, 1);
        EXPECT_NEAR(shown.getParameter(8), tuning + 0.1f, 1e-6f);
        EXPECT_NEAR(shown.getParameter(9), random + 0.1f, 1e-6f);
        EXPECT_EQ(differingPixels(), 0) << "both boxes shown";
        driver.screenshot("editor-wheel-boxes");
        expectSameGesturesHeard();
        // The next click on Tuning takes its box away; Random's stays.
        click(layout::kTuningKnob);
        EXPECT_EQ(differingPixels(), 0);
    }

    void stepsProgramsWithTheArrowButtons() {
        ASSERT_EQ(program(), 0);
        click(layout::kNextButton);
        EXPECT_EQ(program(), 1);
        EXPECT_EQ(differingPixels(), 0);
        click(layout::kPreviousButton);
        click(layout::kPreviousButton, 3); // other buttons do not step
        EXPECT_EQ(program(), 0);
        EXPECT_EQ(differingPixels(), 0);
        EXPECT_EQ(gesturesHeard(shown.host(), true),
                  (std::vector<Gesture>{{0, 103, 1}, {0, 103, 0}, {0, 104, 1}, {0, 104, 0}}));
        expectSameGesturesHeard();
    }

    void choosesAProgramFromTheMenu() {
        pickFromMenu(7, "editor-menu"); // the third program
        EXPECT_EQ(program(), 2);
        EXPECT_EQ(differingPixels(), 0);
        pickFromMenu(5);
        EXPECT_EQ(program(), 0);
        EXPECT_EQ(differingPixels(), 0);
        EXPECT_EQ(gesturesHeard(shown.host(), true),
                  (std::vector<Gesture>{{0, 105, 7}, {0, 105, 5}}));
        expectSameGesturesHeard();
    }

    void renamesTheProgramInTheNameField() {
        rename("Stage Tines 2", "editor-name-edit");
        EXPECT_EQ(shown.text(vst::effGetProgramName), "Stage Tines 2");
        EXPECT_EQ(differingPixels(), 0);
        // Choosing the renamed program from the menu keeps its new name.
        pickFromMenu(5);
        EXPECT_EQ(program(), 0);
        EXPECT_EQ(shown.text(vst::effGetProgramName), "Stage Tines 2");
        const std::vector<Gesture> heard = gesturesHeard(shown.host());
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front().index, 102);
        expectSameGesturesHeard();
    }

    void opensAndClosesTheAboutPicture() {
        click(layout::kTitle);
        EXPECT_EQ(differingPixels(), 0) << "the picture shown";
        driver.screenshot("editor-about");
        click({600, 200}, 3); // only the left button closes it
        EXPECT_EQ(differingPixels(), 0) << "still shown";
        click({600, 200});
        EXPECT_EQ(differingPixels(), 0) << "the picture closed";
        EXPECT_EQ(gesturesHeard(shown.host(), true),
                  (std::vector<Gesture>{{0, 101, 1}, {0, 101, 0}}));
        expectSameGesturesHeard();
    }

    void reopensWithTheValuesOfTheSecondOpen() {
        shown.dispatch(vst::effEditClose);
        reference.close();
        for (PluginInstance* p : {&shown, &reference.plugin()}) {
            p->dispatch(vst::effSetProgram, 0, 3);
            p->setParameter(0, 0.9f);
        }
        driver.open(shown);
        reference.open();
        EXPECT_EQ(differingPixels(), 0);
    }

    void survivesManyOpensAndCloses() {
        for (int i = 0; i < 12; ++i) {
            shown.dispatch(vst::effEditClose);
            driver.open(shown);
        }
        wheel(layout::kVolumeKnob, -1);
        EXPECT_EQ(differingPixels(), 0);
    }

    // A second instance opened over this one, worked and closed: this one
    // shows again what it showed, and still answers.
    void worksBesideAnotherInstance() {
        {
            EditorWindowScript<Driver> other;
            other.wheel(layout::kVolumeKnob, -1);
            other.click(layout::kNextButton);
            EXPECT_EQ(other.differingPixels(), 0) << "the second instance";
            EXPECT_EQ(other.program(), 1);
            EXPECT_EQ(program(), 0);
        }
        EXPECT_EQ(differingPixels(), 0) << "the first, uncovered";
        wheel(layout::kTuningKnob, 1);
        EXPECT_EQ(differingPixels(), 0) << "the first, worked again";
    }

    void survivesTheHostDestroyingItsWindowFirst() {
        driver.destroyHostWindow();
        for (int i = 0; i < 10; ++i) {
            shown.setParameter(3, 0.1f * static_cast<float>(i));
            shown.dispatch(vst::effEditIdle);
        }
        shown.dispatch(vst::effEditClose);
        driver.newHostWindow();
        driver.open(shown);
        reference.close();
        reference.plugin().setParameter(3, shown.getParameter(3));
        reference.open();
        EXPECT_EQ(differingPixels(), 0) << "opened again in a new window";
    }

    Driver driver;
    PluginInstance shown;
    HeadlessEditor reference;
};

} // namespace quillora::test
