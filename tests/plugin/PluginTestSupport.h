// Small fixtures for in-process tests of Plugin: a Plugin that records its
// start and stop hooks, an editor that records the pushes, an event list
// builder, scripted file dialogs, and render helpers through the effect
// record.
#pragma once

#include "editor/Editor.h"
#include "plugin/Plugin.h"
#include "presets/ScriptedDialogs.h"
#include "support/FakeHost.h"
#include "tools/host/MidiEventRecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillora::test {

class RecordingPlugin : public Plugin {
public:
    RecordingPlugin(vst::HostCallback host, std::vector<std::string>* hooks)
        : Plugin(host), hooks(hooks) {}
    void start() override {
        hooks->push_back("start");
        Plugin::start();
    }
    void stop() override {
        hooks->push_back("stop");
        Plugin::stop();
    }

private:
    std::vector<std::string>* hooks;
};

struct PushRecorder : vst::AEffEditor {
    using vst::AEffEditor::AEffEditor;
    void setParameter(vst::int32 index, float value) override { pushes.push_back({index, value}); }
    std::vector<std::pair<vst::int32, float>> pushes;
};

// Gives the plug-in's editor scripted file dialogs (every dialog a cancel
// unless answered), so that menu values 0 to 3 show no real dialog.
inline ScriptedDialogs& scriptFileDialogs(Plugin& plugin) {
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& script = *dialogs;
    plugin.ownEditor()->setFileDialogs(std::move(dialogs));
    return script;
}

// A host-made event list: MIDI events and, where asked, other kinds.
class EventList {
public:
    EventList& midi(vst::int32 frame, int status, int data1, int data2 = 0) {
        vst::VstMidiEvent e = host::midiEventRecord(frame, static_cast<std::uint8_t>(status),
                                                    static_cast<std::uint8_t>(data1),
                                                    static_cast<std::uint8_t>(data2));
        add(reinterpret_cast<vst::VstEvent&>(e));
        return *this;
    }
    EventList& noteOn(vst::int32 frame, int key, int velocity) {
        return midi(frame, 0x90, key, velocity);
    }
    EventList& other(vst::int32 type) {
        vst::VstEvent e{};
        e.type = type;
        e.byteSize = sizeof(vst::VstEvent);
        add(e);
        return *this;
    }
    vst::VstEvents* get() {
        storage_.assign(sizeof(vst::VstEvents) + events_.size() * sizeof(vst::VstEvent*), 0);
        auto* list = reinterpret_cast<vst::VstEvents*>(storage_.data());
        list->numEvents = static_cast<vst::int32>(events_.size());
        for (std::size_t i = 0; i < events_.size(); ++i)
            list->events[i] = events_[i].get();
        return list;
    }

private:
    void add(const vst::VstEvent& e) { events_.push_back(std::make_unique<vst::VstEvent>(e)); }
    std::vector<std::unique_ptr<vst::VstEvent>> events_;
    std::vector<unsigned char> storage_;
};

inline vst::intptr dispatch(vst::AEffect* e, vst::int32 op, vst::int32 index = 0,
                            vst::intptr value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, op, index, value, ptr, opt);
}

// Renders one block through the 32-bit entry; answers the largest magnitude.
inline float renderPeak(vst::AEffect* e, int frames, std::vector<float>* left = nullptr) {
    std::vector<float> l(static_cast<std::size_t>(frames), 7.0f), r(l);
    float* out[2] = {l.data(), r.data()};
    e->processReplacing(e, nullptr, out, frames);
    float peak = 0.0f;
    for (std::size_t i = 0; i < l.size(); ++i)
        peak = std::max({peak, std::abs(l[i]), std::abs(r[i])});
    if (left)
        *left = l;
    return peak;
}

} // namespace quillora::test
