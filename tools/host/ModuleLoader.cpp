/*
 * Settles which path string the system loader gets and which exported function becomes the
 * module's entry.
 */
#include "tools/host/ModuleLoader.h"

namespace quillora::host {

std::string ModuleLoader::fileForLoader(const std::string& path, const char* separators,
                                        const char* currentFolder) {
    // currentFolder must end in its own separator, since none is inserted: "./" and "a.so" give
    // "./a.so".
    return path.find_first_of(separators) == std::string::npos ? currentFolder + path : path;
}

void ModuleLoader::findEntry(const std::string& path) {
    entry_ = reinterpret_cast<EntryProc>(symbol("VSTPluginMain"));
    if (entry_ == nullptr)
        entry_ = reinterpret_cast<EntryProc>(symbol("main"));
    if (entry_ == nullptr)
        error_ = path + " exports neither VSTPluginMain nor main";
}

} // namespace quillora::host
