// Loads a plug-in module (a .so or a .dll) and finds its entry function, the
// way a host does. Owns the module handle; may call only the system loader.
// The platform half (loading, symbols, unloading) lives in ModuleLoaderDlopen.cpp
// or ModuleLoaderWin32.cpp; finding the entry is shared, in ModuleLoader.cpp.
#pragma once

#include "vst/VstAbi.h"

#include <string>

namespace quillora::host {

using EntryProc = vst::AEffect* (*)(vst::HostCallback);

class ModuleLoader {
public:
    // Loads at once; check loaded() and error(). `path` names a file: a bare
    // name is the file in the current folder, never a library search.
    explicit ModuleLoader(const std::string& path);
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    bool loaded() const { return handle_ != nullptr && entry_ != nullptr; }
    const std::string& error() const { return error_; }
    // "VSTPluginMain", or "main" for modules that export only the old name.
    EntryProc entry() const { return entry_; }
    // Any exported symbol, or null.
    void* symbol(const char* name) const;

private:
    // `path` as the system loader takes a file rather than a name to search
    // for: a bare name gains the current folder in front.
    static std::string fileForLoader(const std::string& path, const char* separators,
                                     const char* currentFolder);
    // After loading: takes the entry function, or says why there is none.
    void findEntry(const std::string& path);

    void* handle_ = nullptr;
    EntryProc entry_ = nullptr;
    std::string error_;
};

} // namespace quillora::host
