// A host as far as the plug-in can tell, for in-process and module tests
// alike: answers the version and product questions as configured and records
// every call the plug-in makes back, from any thread. A host that creates its
// effect through create() is found through the record's user pointer, so
// many hosts may live at once; a plug-in built directly with `callback`
// reaches the host made last. Owns the records; calls the plug-in only from
// the hooks a test sets.
#pragma once

#include "vst/VstAbi.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillora::test {

struct HostCall {
    vst::int32 opcode;
    vst::int32 index;
    vst::intptr value;
    float opt;
    bool hadEffect; // false for the questions asked while the effect is built
};

class FakeHost {
public:
    // product: what audioMasterGetProductString writes; nullopt: no answer.
    explicit FakeHost(std::optional<std::string> product = std::string("TestHost"),
                      vst::intptr version = vst::kVstVersion)
        : productString(std::move(product)), versionAnswer(version) {
        latest() = this;
    }
    ~FakeHost() {
        if (latest() == this)
            latest() = nullptr;
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    // Set before the plug-in asks.
    std::optional<std::string> productString;
    vst::intptr versionAnswer;
    // Called inside audioMasterAutomate, as a host that reads the value back.
    std::function<void(vst::AEffect*, vst::int32 index, float value)> onAutomate;
    // Called inside audioMasterUpdateDisplay, as a host that answers with calls of its own.
    std::function<void(vst::AEffect*)> onUpdateDisplay;

    // Calls an entry function with this host's callback.
    vst::AEffect* create(vst::AEffect* (*entry)(vst::HostCallback)) {
        creating() = this;
        vst::AEffect* effect = entry(&FakeHost::callback);
        creating() = nullptr;
        if (effect != nullptr)
            effect->user = this;
        return effect;
    }

    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                vst::intptr value, void* ptr, float opt) {
        FakeHost* host = creating() ? creating() : latest();
        if (effect != nullptr && effect->user != nullptr)
            host = static_cast<FakeHost*>(effect->user);
        return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
    }

    std::vector<HostCall> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int count(vst::int32 opcode) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(
            calls_.begin(), calls_.end(), [&](const HostCall& c) { return c.opcode == opcode; }));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    // The plug-in calls back before the host knows its effect record (during
    // the entry function): those calls go to the host creating on this thread.
    static FakeHost*& creating() {
        thread_local FakeHost* host = nullptr;
        return host;
    }
    static FakeHost*& latest() {
        static FakeHost* host = nullptr;
        return host;
    }

    vst::intptr answer(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                       void* ptr, float opt) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({opcode, index, value, opt, effect != nullptr});
        }
        switch (opcode) {
        case vst::audioMasterVersion:
            return versionAnswer;
        case vst::audioMasterGetProductString:
            if (!productString || ptr == nullptr)
                return 0;
            // Hosts are asked with at least 64 bytes of room.
            std::strncpy(static_cast<char*>(ptr), productString->c_str(), 63);
            static_cast<char*>(ptr)[63] = '\0';
            return 1;
        case vst::audioMasterAutomate:
            if (onAutomate)
                onAutomate(effect, index, opt);
            return 0;
        case vst::audioMasterUpdateDisplay:
            if (onUpdateDisplay)
                onUpdateDisplay(effect);
            return 0;
        default:
            return 0;
        }
    }

    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
};

} // namespace quillora::test
