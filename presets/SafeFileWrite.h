// Writing a whole small file so that a failure never destroys what was there:
// the new contents go to a temporary beside the target, which replaces the
// target only when complete. A temporary's name carries the writing
// process's id, so that one left by a process that died can be told from one
// being written. Calls only std::filesystem, <fstream> and ProcessId.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace quillora {

// True only when every byte was written and the file closed without error.
// A target that exists but is not writable, or is marked read-only (no write
// permission bit, the read-only attribute on Windows), fails untouched; a
// symbolic link is followed so the link stays; a target that is not a
// regular file (a device, a pipe) is written in place, and so is a file in a
// folder that refuses us the right to create one beside it (its old contents
// put back if the new ones cannot be written).
bool replaceFileContents(const std::filesystem::path& target, std::string_view contents);

// Whether replaceFileContents could write `bytes` to `target` now, found by
// doing what it would do short of the replacement: the temporary is written
// and removed, the target left untouched. Answers why not, or no error.
std::error_code checkFileReplacement(const std::filesystem::path& target, std::size_t bytes);

// A free name for a temporary beside `target` (empty when none is found).
std::filesystem::path temporaryBeside(const std::filesystem::path& target);
// The id of the process that wrote a temporary of this file name, or nothing
// when the name is not one of our temporaries'.
std::optional<std::uint64_t> temporaryOwner(std::string_view fileName);

} // namespace quillora
