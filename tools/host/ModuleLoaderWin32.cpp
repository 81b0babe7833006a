// ModuleLoader on Windows: LoadLibraryW on the UTF-16 form of the path.
#include "ModuleLoader.h"

#include <windows.h>

namespace quillora::host {

namespace {

std::wstring widen(const std::string& text) {
    // With length -1 the count includes the terminating null, so "a.dll" gives n = 6; a failed
    // conversion gives 0.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
    // Drops the null that the second call wrote, so that the string's size counts only the path's
    // own characters.
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

} // namespace

ModuleLoader::ModuleLoader(const std::string& path) {
    // A drive-relative "C:m.dll" is a path too.
    std::wstring wide = widen(fileForLoader(path, "/\\:", ".\\"));
    // An empty wide string skips the load and takes the same error path as a load that failed.
    handle_ = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
    if (handle_ == nullptr) {
        error_ = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return;
    }
    findEntry(path);
}

ModuleLoader::~ModuleLoader() {
    if (handle_ != nullptr)
        FreeLibrary(static_cast<HMODULE>(handle_));
}

void* ModuleLoader::symbol(const char* name) const {
    if (handle_ == nullptr)
        return nullptr;
    // GetProcAddress returns a function pointer, hence the cast to void*.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace quillora::host
