// The DSP binary's entry: LV2's descriptor with its C callbacks, each turning
// into a DspInstance call. Nothing is thrown across: a failed instantiation
// answers null, and every other entry catches what it could throw.
#include "lv2/Lv2Names.h"
#include "lv2/dsp/DspInstance.h"

#include <cstring>
#include <new>

namespace quillora::lv2 {
namespace {

// The handle is the DspInstance pointer that instantiate returned as void pointer. It must be cast
// back to exactly that type: going straight to a base class from void would skip the pointer
// adjustment a base may need.
DspInstance* self(LV2_Handle handle) {
    return static_cast<DspInstance*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    // The constructor throws when the host offers no urid:map; new then frees the memory itself,
    // and the null tells the host that there is no instance to clean up.
    try {
        return new DspInstance(rate, features);
    } catch (...) {
        return nullptr;
    }
}

void connectPort(LV2_Handle h, uint32_t port, void* data) {
    self(h)->connectPort(port, data);
}

void activate(LV2_Handle h) {
    self(h)->activate();
}

void run(LV2_Handle h, uint32_t frames) {
    self(h)->run(frames);
}

void deactivate(LV2_Handle h) {
    self(h)->deactivate();
}

void cleanup(LV2_Handle h) {
    delete self(h);
}

LV2_Worker_Status work(LV2_Handle h, LV2_Worker_Respond_Function respond,
                       LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
    // Allocation and file access can throw here, and an exception must not unwind into the host's
    // C code.
    try {
        return self(h)->work(respond, handle, size, data);
    } catch (...) {
        return LV2_WORKER_ERR_UNKNOWN;
    }
}

LV2_Worker_Status workResponse(LV2_Handle h, uint32_t size, const void* data) {
    return self(h)->workResponse(size, data);
}

LV2_State_Status save(LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle,
                      uint32_t, const LV2_Feature* const*) {
    try {
        return self(h)->save(store, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

LV2_State_Status restore(LV2_Handle h, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle handle, uint32_t, const LV2_Feature* const*) {
    try {
        return self(h)->restore(retrieve, handle);
    } catch (...) {
        return LV2_STATE_ERR_UNKNOWN;
    }
}

const void* extensionData(const char* uri) {
    // Static, because the host keeps the pointers after this call returns. The null is the
    // optional end_run callback: responses are dealt with one by one, with nothing left to do
    // after the last.
    static const LV2_Worker_Interface worker{work, workResponse, nullptr};
    static const LV2_State_Interface state{save, restore};
    if (std::strcmp(uri, LV2_WORKER__interface) == 0)
        return &worker;
    if (std::strcmp(uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

const LV2_Descriptor kDescriptor{kPluginUri, instantiate, connectPort, activate,
                                 run,        deactivate,  cleanup,     extensionData};

} // namespace
} // namespace quillora::lv2

// Hosts look this symbol up by its unmangled name and count index up until they get null, so index
// 0 gives the one plug-in and 1 ends the list.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &quillora::lv2::kDescriptor : nullptr;
}
