// ModuleLoader on Linux: dlopen with local symbols, as hosts load plug-ins.
#include "ModuleLoader.h"

#include <dlfcn.h>

namespace quillora::host {

ModuleLoader::ModuleLoader(const std::string& path) {
    // RTLD_LOCAL keeps one module's symbols from resolving another's.
    handle_ = dlopen(fileForLoader(path, "/", "./").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why != nullptr ? why : "cannot load " + path;
        return;
    }
    findEntry(path);
}

ModuleLoader::~ModuleLoader() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

void* ModuleLoader::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace quillora::host
