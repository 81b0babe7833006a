#include "FakeHost.h"

#include <cstring>

namespace quillora::test {

namespace {
// The plug-in calls back before the host knows its effect record (version and
// product questions during construction): those calls go to the host that is
// creating on this thread.
thread_local FakeHost* creating = nullptr;
} // namespace

vst::AEffect* FakeHost::create(host::EntryProc entry) {
    creating = this;
    vst::AEffect* effect = entry(&FakeHost::callback);
    creating = nullptr;
    if (effect != nullptr)
        effect->user = this;
    return effect;
}

vst::intptr FakeHost::callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                               vst::intptr value, void* ptr, float opt) {
    FakeHost* host = creating;
    if (effect != nullptr && effect->user != nullptr)
        host = static_cast<FakeHost*>(effect->user);
    return host != nullptr ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
}

vst::intptr FakeHost::answer(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                             vst::intptr value, void* ptr, float opt) {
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
    case vst::audioMasterGetVendorString:
        return 0;
    default:
        return 0;
    }
}

std::vector<HostCall> FakeHost::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int FakeHost::count(vst::int32 opcode) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const HostCall& c : calls_)
        n += c.opcode == opcode ? 1 : 0;
    return n;
}

void FakeHost::forget() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace quillora::test
