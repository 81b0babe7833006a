/*
 * Finds the module through the address of a function inside it; its reference count stays
 * unchanged, so callers must not free the handle.
 */
#include "platform/win32/Win32Module.h"

namespace platform {

HMODULE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

} // namespace platform
