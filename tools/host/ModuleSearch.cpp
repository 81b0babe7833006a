/*
 * Builds an ordered list of candidate module paths and takes the first that is a regular file.
 * moduleSearchOrder makes the list from its two arguments and one look at the file system, for the
 * build tree's cache; findInstalledModule feeds it the running program's path and $HOME. When no
 * candidate is a file, the folders tried become part of the exception's text.
 */
#include "ModuleSearch.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quillora::host {

namespace {

constexpr const char* kModuleName = "Quillora.so";

} // namespace

std::vector<fs::path> moduleSearchOrder(const fs::path& program, const std::string& home) {
    std::vector<fs::path> order;
    // A relative or empty program path adds no candidates here, as they would depend on the
    // working directory.
    if (program.is_absolute()) {
        const fs::path dir = program.parent_path();
        order.push_back(dir / kModuleName);
        // For /usr/bin/host this gives /usr/lib/vst/Quillora.so, which the duplicate test in the
        // last loop then leaves out.
        order.push_back((dir / "../lib/vst" / kModuleName).lexically_normal());
        // build/<preset>/tools/<tool>/<program> beside build/<preset>/module;
        // only a build tree's own cache makes that folder ours.
        const fs::path buildTree = (dir / "../..").lexically_normal();
        std::error_code error;
        if (fs::is_regular_file(buildTree / "CMakeCache.txt", error))
            order.push_back(buildTree / "module" / kModuleName);
    }
    if (!home.empty())
        order.push_back(fs::path(home) / ".vst" / kModuleName);
    for (const char* system : {"/usr/lib/vst", "/usr/local/lib/vst"})
        if (fs::path place = fs::path(system) / kModuleName;
            std::find(order.begin(), order.end(), place) == order.end())
            order.push_back(place);
    return order;
}

std::string findInstalledModule() {
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const char* home = std::getenv("HOME");
    std::string looked;
    for (const fs::path& candidate :
         moduleSearchOrder(error ? fs::path() : program, home ? home : "")) {
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
        looked += (looked.empty() ? "" : ", ") + candidate.parent_path().string();
    }
    throw std::runtime_error("cannot find " + std::string(kModuleName) + " (looked in " + looked +
                             "); give --module PATH");
}

} // namespace quillora::host
