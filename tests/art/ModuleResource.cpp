/*
 * Finds a named resource in the running executable and returns a view of its bytes, or an empty
 * span when a step fails.
 */
#include "art/ModuleResource.h"

#include <windows.h>

namespace arttest {

std::span<const std::uint8_t> programDataResource(const char* name) {
    // A null name selects the executable that started the process.
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceA(self, name, "DATA");
    HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(bytes), SizeofResource(self, found)};
}

} // namespace arttest
