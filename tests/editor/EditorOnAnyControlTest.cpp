// The editor on nothing but InstrumentControl, as another plug-in format's UI
// (a proxy of an instrument in another process) hosts it: no VST effect, no
// plug-in library linked. It shows what the control answers, reports every
// control change with its tag and value, and reads values back at idle after
// a mark from another thread.
#include "core/CommandTags.h"
#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "engine/EngineState.h"
#include "gui/CFrame.h"
#include "gui/CTextLabel.h"
#include "platform/headless/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillora::test {
namespace {

// A proxy's state, set by the test as messages from the DSP side would.
class MirrorControl : public InstrumentControl {
public:
    void attach(InstrumentView* v) override { view = v; }
    float value(int index) const override {
        return values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }
    int program() const override { return currentProgram; }
    ProgramName programName(int index) const override {
        ProgramName name{};
        std::snprintf(name.data(), name.size(), "Mirrored %d", index);
        return name;
    }
    int activeVoices() const override { return voices; }
    void controlChanged(int tag, float v) override { reports.emplace_back(tag, v); }
    void beginGesture(int tag) override { gestures.push_back("begin " + std::to_string(tag)); }
    void endGesture(int tag) override { gestures.push_back("end " + std::to_string(tag)); }
    void idle() override { ++idles; }

    InstrumentView* view = nullptr;
    std::array<std::atomic<float>, kNumParameters> values{};
    int currentProgram = 41;
    int voices = 3;
    int idles = 0;
    std::vector<std::pair<int, float>> reports;
    std::vector<std::string> gestures;
};

class EditorOnAnyControl : public ::testing::Test {
protected:
    EditorOnAnyControl() {
        for (auto& v : control.values)
            v.store(0.5f);
    }
    std::string labelAt(const gui::CRect& area) {
        gui::CFrame& frame = *editor.getFrame();
        for (int i = 0; i < frame.getNbViews(); ++i)
            if (auto* label = dynamic_cast<gui::CTextLabel*>(frame.getView(i));
                label && label->getViewSize() == area)
                return label->getText();
        return "(none)";
    }
    float knobValue(int parameter) {
        gui::CFrame& frame = *editor.getFrame();
        for (const KnobPlace& place : kKnobPlaces)
            if (place.parameter == parameter)
                for (int i = 0; i < frame.getNbViews(); ++i)
                    if (auto* c = dynamic_cast<gui::CControl*>(frame.getView(i));
                        c && c->getViewSize() == place.knob)
                        return c->getValue();
        return -1.0f;
    }

    MirrorControl control;
    Editor editor{control};
    headless::HeadlessParent parent;
};

TEST_F(EditorOnAnyControl, OpensWithoutAnEffectAndShowsWhatTheControlAnswers) {
    ASSERT_NE(control.view, nullptr) << "the editor attaches itself";
    EXPECT_EQ(editor.getEffect(), nullptr);
    ASSERT_TRUE(editor.open(&parent));
    editor.idle();
    EXPECT_EQ(control.idles, 1);
    EXPECT_EQ(labelAt(kProgramNumberArea), "42");
    EXPECT_EQ(labelAt(kVoicesArea), "Voices 03");
    EXPECT_EQ(editor.programNameText(), "Mirrored 41");
    EXPECT_EQ(knobValue(kVolume), 0.5f);

    // A value that arrives on another thread is marked there and read at idle.
    std::thread([this] {
        control.values[kVolume].store(0.25f);
        control.view->valuesChanged(ParameterMask{1} << kVolume);
    }).join();
    EXPECT_EQ(knobValue(kVolume), 0.5f);
    editor.idle();
    EXPECT_EQ(knobValue(kVolume), 0.25f);
    editor.close();
}

TEST_F(EditorOnAnyControl, ControlChangesReachTheControlWithTheirTagsAndGestures) {
    ASSERT_TRUE(editor.open(&parent));
    editor.idle();
    const gui::CPoint next = kNextButtonArea.centre();
    parent.window->click(next.x, next.y);
    parent.window->answerNextMenu(3); // Load Bank...
    parent.window->click(kProgramMenuArea.left + 8, kProgramMenuArea.top + 8);
    EXPECT_EQ(control.reports,
              (std::vector<std::pair<int, float>>{
                  {kNextProgramTag, 1.0f}, {kNextProgramTag, 0.0f}, {kPresetMenuTag, 3.0f}}));
    EXPECT_EQ(control.gestures,
              (std::vector<std::string>{"begin 103", "end 103", "begin 105", "end 105"}));
    EXPECT_EQ(parent.window->menus().at(0).items.at(5).title, "Mirrored 0");
    editor.close();
}

} // namespace
} // namespace quillora::test
