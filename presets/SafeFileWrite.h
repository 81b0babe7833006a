// Writing a whole small file so that a failure never destroys what was there:
// the new contents go to a temporary beside the target, which replaces the
// target only when complete. Calls only std::filesystem and <fstream>.
#pragma once

#include <filesystem>
#include <string_view>

namespace quillora {

// True only when every byte was written and the file closed without error.
// A target that exists but is not writable, or is marked read-only (no write
// permission bit, the read-only attribute on Windows), fails untouched; a
// symbolic link is followed so the link stays; a target that is not a
// regular file (a device, a pipe) is written in place, and so is a file in a
// folder that refuses us the right to create one beside it (its old contents
// put back if the new ones cannot be written).
bool replaceFileContents(const std::filesystem::path& target, std::string_view contents);

} // namespace quillora
