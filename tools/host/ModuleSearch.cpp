/*
 * Follows the link to the running program and tries two paths relative to its folder, returning
 * the first that is a regular file.
 */
#include "ModuleSearch.h"

#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quillora::host {

std::string findModuleBesideProgram() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // With the error_code overload, a candidate that does not exist counts as false instead of
        // throwing.
        for (fs::path candidate :
             {exe.parent_path() / "Quillora.so", exe.parent_path() / "../../module/Quillora.so"})
            if (fs::is_regular_file(candidate, error))
                return candidate.lexically_normal().string();
    }
    throw std::runtime_error("cannot find Quillora.so beside the program; give --module PATH");
}

} // namespace quillora::host
