#include "presets/ProcessId.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quillora {

std::uint64_t currentProcessId() {
    return GetCurrentProcessId();
}

} // namespace quillora
