// A host callback for in-process tests: answers the version and product
// questions as configured and records every call. The callback has no user
// pointer, so the one live FakeHost is reached through a static; calls from
// several threads are recorded safely.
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
};

class FakeHost {
public:
    // product: what audioMasterGetProductString writes; nullopt: no answer.
    explicit FakeHost(std::optional<std::string> product = std::string("TestHost"),
                      vst::intptr version = vst::kVstVersion)
        : product_(std::move(product)), version_(version) {
        current() = this;
    }
    ~FakeHost() { current() = nullptr; }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                vst::intptr value, void* ptr, float opt) {
        FakeHost* host = current();
        return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
    }

    // Called inside audioMasterAutomate, as a host that reads the value back.
    std::function<void(vst::AEffect*, vst::int32 index, float value)> onAutomate;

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
    static FakeHost*& current() {
        static FakeHost* host = nullptr;
        return host;
    }

    vst::intptr answer(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                       void* ptr, float opt) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({opcode, index, value, opt});
        }
        switch (opcode) {
        case vst::audioMasterVersion:
            return version_;
        case vst::audioMasterGetProductString:
            if (!product_ || ptr == nullptr)
                return 0;
            std::strncpy(static_cast<char*>(ptr), product_->c_str(), 63);
            return 1;
        case vst::audioMasterAutomate:
            if (onAutomate)
                onAutomate(effect, index, opt);
            return 0;
        default:
            return 0;
        }
    }

    std::optional<std::string> product_;
    vst::intptr version_;
    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
};

} // namespace quillora::test
