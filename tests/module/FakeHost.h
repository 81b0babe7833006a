// A host as far as the plug-in can tell: answers the version and product
// questions as configured and records every call the plug-in makes back.
// Owns the records; may call nothing of the plug-in's.
#pragma once

#include "tools/host/ModuleLoader.h"
#include "vst/VstAbi.h"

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
    bool hadEffect;
};

class FakeHost {
public:
    // Product string the host answers with; nullopt: the host does not answer.
    std::optional<std::string> productString = "Ivyhall Studio";
    vst::intptr versionAnswer = vst::kVstVersion;

    // Calls the entry function with this host's callback.
    vst::AEffect* create(host::EntryProc entry);

    std::vector<HostCall> calls() const;
    int count(vst::int32 opcode) const;
    void forget();

    static vst::intptr callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                vst::intptr value, void* ptr, float opt);

private:
    vst::intptr answer(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                       void* ptr, float opt);

    mutable std::mutex mutex_;
    std::vector<HostCall> calls_;
};

} // namespace quillora::test
