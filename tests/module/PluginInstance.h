// One instance of the module driven as a DAW drives it: only the effect
// record, its dispatcher and its render entries. Closes itself when dropped.
#pragma once

#include "support/FakeHost.h"
#include "tools/host/ModuleLoader.h"
#include "tools/host/VstEventList.h"

#include <string>
#include <vector>

namespace quillora::test {

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
};

struct StereoDouble {
    std::vector<double> left;
    std::vector<double> right;
};

class PluginInstance {
public:
    // Creates the instance under a host that answers `product`.
    explicit PluginInstance(const std::string& product = "Ivyhall Studio");
    // The same through another entry function (the plug-in built into the test).
    PluginInstance(host::EntryProc entry, const std::string& product);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    vst::AEffect* effect() const { return effect_; }
    FakeHost& host() { return host_; }

    vst::intptr dispatch(vst::int32 opcode, vst::int32 index = 0, vst::intptr value = 0,
                         void* ptr = nullptr, float opt = 0.0f);
    // A text request into a buffer of `room` bytes; the rest is checked untouched.
    std::string text(vst::int32 opcode, vst::int32 index = 0, vst::intptr* answer = nullptr);

    // Sample rate, block size, open and resume: what every DAW does first.
    void start(float sampleRate = 48000.0f, int blockSize = 512);
    void close();

    void send(host::VstEventList& list);
    void note(int delta, int key, int velocity, int channel = 0);
    void noteOff(int delta, int key, int channel = 0);
    void controller(int delta, int number, int value, int channel = 0);

    // Renders `frames` frames in blocks of `block`; the events queued by note,
    // noteOff and controller go to the plug-in as one list before the first block.
    Stereo render(int frames, int block = 512);
    StereoDouble renderDouble(int frames, int block = 512);

    void setParameter(int index, float value) { effect_->setParameter(effect_, index, value); }
    float getParameter(int index) { return effect_->getParameter(effect_, index); }

private:
    FakeHost host_;
    vst::AEffect* effect_ = nullptr;
    host::VstEventList pending_;
};

} // namespace quillora::test
