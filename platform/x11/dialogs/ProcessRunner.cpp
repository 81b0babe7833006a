/*
 * Starts a program with its standard output on a pipe, reads that pipe to its end and then
 * collects the exit status. The order matters: waiting before reading could block forever once the
 * helper had filled the pipe. A failure before the start leaves the result's started flag false.
 */
#include "ProcessRunner.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillora {

ProcessResult runProcess(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
    ProcessResult result;
    int pipeEnds[2];
    // O_CLOEXEC keeps both ends out of other programs the host may start meanwhile; the copy made
    // by dup2 below does not inherit the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    // The host's own descriptors (audio devices, sockets, project files) are
    // none of the helper's business, and would stay open while it runs.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    std::vector<char*> argv;
    // argv only borrows the strings, so args must outlive the spawn call; the cast is there
    // because posix_spawn wants char* elements.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or the read would never see end of
    // file.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return result;
    }
    result.started = true;

    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(pipeEnds[0]);

    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD reaps children itself: no status then.
    if (waited == pid && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::optional<std::filesystem::path> findProgram(std::string_view name,
                                                 std::string_view searchPath) {
    // For "/usr/bin::bin:/opt/bin" the loop tries /usr/bin, skips the empty entry and "bin", then
    // tries /opt/bin.
    while (!searchPath.empty()) {
        const size_t colon = searchPath.find(':');
        const std::string_view entry = searchPath.substr(0, colon);
        searchPath =
            colon == std::string_view::npos ? std::string_view{} : searchPath.substr(colon + 1);
        if (entry.empty() || entry.front() != '/')
            continue;
        const std::filesystem::path candidate = std::filesystem::path(entry) / name;
        std::error_code ec;
        // Folders can carry the execute permission too, hence the test for a regular file first.
        if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

} // namespace quillora
