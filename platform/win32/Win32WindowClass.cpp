/*
 * Registers the window class for the first live object and unregisters it with the last, counting
 * them under a lock. The class name includes the module's address, which keeps two modules loaded
 * in one process apart. An object whose registration failed is not counted and so releases
 * nothing.
 */
#include "platform/win32/Win32WindowClass.h"

#include "platform/win32/Win32Module.h"

#include <cwchar>
#include <mutex>

namespace platform {
namespace {

// Hosts may open editors from more than one thread.
std::mutex registrationLock;
int registrations = 0;

std::wstring className() {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"QuilloraFrame%p", static_cast<void*>(thisModule()));
    return buffer;
}

} // namespace

Win32WindowClass::Win32WindowClass(WNDPROC procedure) : name_(className()) {
    std::lock_guard<std::mutex> lock(registrationLock);
    if (registrations == 0) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        // Without this style Windows sends no double-click messages.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = thisModule();
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = name_.c_str();
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            return;
    }
    ++registrations;
    registered_ = true;
}

Win32WindowClass::~Win32WindowClass() {
    if (!registered_)
        return;
    std::lock_guard<std::mutex> lock(registrationLock);
    // Unregistering fails while a window of the class exists, so windows must be destroyed before
    // this object.
    if (--registrations == 0)
        UnregisterClassW(name_.c_str(), thisModule());
}

} // namespace platform
