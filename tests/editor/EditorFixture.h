// The plug-in with its editor opened through the dispatcher on the headless
// back-end: the host's calls are recorded, the window is driven by script,
// and the file dialogs are scripted.
#pragma once

#include "editor/Editor.h"
#include "editor/EditorLayout.h"
#include "editor/TooltipDisplay.h"
#include "editor/TooltipKnob.h"
#include "gui/CFrame.h"
#include "platform/headless/HeadlessWindow.h"
#include "plugin/Plugin.h"
#include "presets/ScriptedDialogs.h"
#include "support/FakeHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillora::test {

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture() : plugin(&FakeHost::callback) {
        e = plugin.getAeffect();
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        editor().setFileDialogs(std::move(scripted));
        host.clear();
    }

    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f) {
        return e->dispatcher(e, op, index, value, ptr, opt);
    }
    bool open() { return dispatch(vst::effEditOpen, 0, 0, &parent) == 1; }
    void close() { dispatch(vst::effEditClose); }
    void idle() { dispatch(vst::effEditIdle); }
    Editor& editor() { return *plugin.ownEditor(); }
    headless::HeadlessWindow& window() { return *parent.window; }
    gui::CFrame& frame() { return *editor().getFrame(); }

    // Host calls of one kind since the last clear, as (index, value) pairs.
    std::vector<std::pair<vst::int32, float>> calls(vst::int32 opcode) const {
        std::vector<std::pair<vst::int32, float>> out;
        for (const HostCall& c : host.calls())
            if (c.opcode == opcode)
                out.emplace_back(c.index, c.opt);
        return out;
    }

    // The view of the frame that covers `where` topmost, of type T.
    template <typename T>
    T* viewAt(int x, int y) {
        for (int i = frame().getNbViews() - 1; i >= 0; --i)
            if (auto* v = dynamic_cast<T*>(frame().getView(i));
                v && v->getViewSize().pointInside({x, y}))
                return v;
        return nullptr;
    }

    static const KnobPlace& place(int parameter) {
        for (const KnobPlace& p : kKnobPlaces)
            if (p.parameter == parameter)
                return p;
        return kKnobPlaces[0];
    }
    static gui::CPoint knobCentre(int parameter) { return place(parameter).knob.centre(); }
    TooltipKnob& knob(int parameter) {
        const gui::CPoint c = knobCentre(parameter);
        return *viewAt<TooltipKnob>(c.x, c.y);
    }
    // The value box of a parameter while it is attached, else null.
    TooltipDisplay* shownBox(int parameter) {
        for (int i = 0; i < frame().getNbViews(); ++i)
            if (auto* box = dynamic_cast<TooltipDisplay*>(frame().getView(i));
                box && box->getViewSize() == place(parameter).tooltip)
                return box;
        return nullptr;
    }
    // The shown boxes' tags in drawing order.
    std::vector<gui::CRect> shownBoxes() {
        std::vector<gui::CRect> out;
        for (int i = 0; i < frame().getNbViews(); ++i)
            if (auto* box = dynamic_cast<TooltipDisplay*>(frame().getView(i)))
                out.push_back(box->getViewSize());
        return out;
    }

    FakeHost host{"Other"};
    Plugin plugin;
    vst::AEffect* e = nullptr;
    headless::HeadlessParent parent;
    ScriptedDialogs* dialogs = nullptr;
};

} // namespace quillora::test
