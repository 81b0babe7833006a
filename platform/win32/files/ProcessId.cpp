/*
 * Widens the Win32 process id, a 32-bit DWORD, to 64 bits.
 */
#include "presets/ProcessId.h"

#include <windows.h>

namespace quillora {

std::uint64_t currentProcessId() {
    return GetCurrentProcessId();
}

} // namespace quillora
