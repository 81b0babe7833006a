// A frame on the headless back-end with a listener and an editor interface
// that record what the kit tells them, for scripted event tests.
#pragma once

#include "gui/CControl.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/VSTGUIEditorInterface.h"
#include "platform/headless/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace guitest {

// Both recorders use this one type: the tag is the control's tag or the index the editor is given,
// and the value stays 0 for the begin and end entries.
struct Event {
    std::string what; // "value", "begin", "end", "host-begin", "host-end"
    int tag = 0;
    float value = 0;
    bool operator==(const Event&) const = default;
};

// Lets the test library print events when a comparison fails. It is found through the namespace of
// Event, so it has to stay in this one.
inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.what << "(" << e.tag << ", " << e.value << ")";
}

class RecordingListener : public gui::CControlListener {
public:
    void valueChanged(gui::CControl* c) override {
        events.push_back({"value", c->getTag(), c->getValue()});
    }
    void controlBeginEdit(gui::CControl* c) override {
        events.push_back({"begin", c->getTag(), 0});
    }
    void controlEndEdit(gui::CControl* c) override { events.push_back({"end", c->getTag(), 0}); }
    // Keeps the order of sending and drops the begin and end entries, so a test can compare the
    // values alone.
    std::vector<float> values() const {
        std::vector<float> v;
        for (const Event& e : events)
            if (e.what == "value")
                v.push_back(e.value);
        return v;
    }
    std::vector<Event> events;
};

class RecordingEditor : public gui::VSTGUIEditorInterface {
public:
    void beginEdit(int index) override { events.push_back({"host-begin", index, 0}); }
    void endEdit(int index) override { events.push_back({"host-end", index, 0}); }
    int getKnobMode() const override { return knobMode; }
    // Tests change this between gestures to play a host that asks for another mode.
    int knobMode = gui::kLinearMode;
    std::vector<Event> events;
};

class GuiFixture : public ::testing::Test {
protected:
    GuiFixture() { frame = new gui::CFrame(gui::CRect(0, 0, 200, 120), &parent, &editor); }
    // Runs before the members are destroyed, so the frame goes while its parent and editor still
    // exist. A test that gives the frame away must set the pointer to null first.
    ~GuiFixture() override {
        if (frame)
            frame->forget();
    }
    // Needs an open frame: once the frame is gone the parent's window is null and must not be
    // reached through here.
    headless::HeadlessWindow& window() { return *parent.window; }

    headless::HeadlessParent parent;
    RecordingEditor editor;
    RecordingListener listener;
    gui::CFrame* frame = nullptr;
};

} // namespace guitest
