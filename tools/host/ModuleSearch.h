// Where a host program of ours finds the module when the user names none: in
// the program's own folder (a copy kept together), the installed layout
// beside it (../lib/vst), the build tree's module folder when the program runs
// from a build tree, then the folders Linux VST hosts scan (~/.vst,
// /usr/lib/vst, /usr/local/lib/vst). Linux only; reads /proc/self/exe, $HOME
// and the file system. Any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillora::host {

// The places looked at, in order, for a program at `program` (its absolute
// path; empty when unknown) and a home folder (empty: none).
std::vector<std::filesystem::path> moduleSearchOrder(const std::filesystem::path& program,
                                                     const std::string& home);

// The first module of that order that exists, for this process. Throws
// std::runtime_error naming the places and saying to give --module PATH.
std::string findInstalledModule();

} // namespace quillora::host
