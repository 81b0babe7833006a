/*
 * Looks up the entry function by its two possible export names, and sets error_ only when both are
 * missing.
 */
#include "tools/host/ModuleLoader.h"

namespace quillora::host {

void ModuleLoader::findEntry(const std::string& path) {
    entry_ = reinterpret_cast<EntryProc>(symbol("VSTPluginMain"));
    if (entry_ == nullptr)
        entry_ = reinterpret_cast<EntryProc>(symbol("main"));
    if (entry_ == nullptr)
        error_ = path + " exports neither VSTPluginMain nor main";
}

} // namespace quillora::host
