// Running a helper program with an argument vector (never through a shell)
// and collecting what it prints. POSIX only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillora {

struct ProcessResult {
    bool started = false;
    std::optional<int> exitCode; // empty when the status could not be collected
    std::string output;          // everything written to standard output
};

// Blocks until the program has ended. `program` is an absolute path;
// args[0] is the program's name as it sees it.
ProcessResult runProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

// The first executable `name` in the colon-separated `searchPath`. Empty and
// relative entries are skipped, so the host's working folder is never searched.
std::optional<std::filesystem::path> findProgram(std::string_view name,
                                                 std::string_view searchPath);

} // namespace quillora
