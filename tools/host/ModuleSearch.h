// Where a host program of ours finds the module when the user names none:
// beside the program (an installed copy), then in the build tree's module
// folder. Linux only; reads /proc/self/exe and the file system.
#pragma once

#include <string>

namespace quillora::host {

// Throws std::runtime_error saying to give --module PATH.
std::string findModuleBesideProgram();

} // namespace quillora::host
