/*
 * Runs a program in a forked child and gathers what it leaves behind. startTool sends the child's
 * messages to files in the given folder, applies the Launch settings and replaces the child with
 * the program; finishTool waits for that pid and collects those files. Both calls need the same
 * folder, and two runs in one folder at once would share the same stderr.txt. The fixture gives
 * each test a folder for this, and readWav splits the resulting audio into channels.
 */
#include "RenderToolRun.h"

#include "SignalMeasure.h"
#include "SmfBuilder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillora::test {

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Removes the file after reading, so captured output doesn't show up in RenderTool::files().
std::string slurp(const fs::path& path) {
    std::string text = fileText(path);
    fs::remove(path);
    return text;
}

} // namespace

// A file that cannot be opened gives an empty string, not an error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

pid_t startTool(std::vector<std::string> args, const fs::path& dir, const Launch& launch) {
    args.insert(args.begin(), launch.program.empty() ? std::string(QUILLORA_RENDER_TOOL)
                                                     : launch.program.string());
#ifdef QUILLORA_RENDER_TOOL_EMULATOR
    // Goes in front of the program path, so execv starts the emulator and passes it the tool as
    // its first argument.
    args.insert(args.begin(), QUILLORA_RENDER_TOOL_EMULATOR);
#endif
    const fs::path errFile = dir / "stderr.txt", outFile = dir / "stdout.txt";
    std::fflush(nullptr); // or the child writes out what the test had buffered
    pid_t pid = fork();
    if (pid == 0) {
        // Redirection comes before chdir and setuid: a relative folder still resolves from the
        // test's directory, and the files are opened with the caller's rights.
        FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        if (launch.standardOutput >= 0)
            dup2(launch.standardOutput, STDOUT_FILENO);
        else if (std::freopen(outFile.c_str(), "w", stdout) == nullptr)
            _exit(126);
        (void)err;
        if (launch.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(launch.fileSizeLimit),
                               static_cast<rlim_t>(launch.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // An ignored signal stays ignored across execv, unlike a handler, which would be reset.
        for (const int signal : launch.ignoredSignals)
            std::signal(signal, SIG_IGN);
        if (!launch.workingDirectory.empty() && chdir(launch.workingDirectory.c_str()) != 0)
            _exit(124);
        if (launch.memoryLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(launch.memoryLimit),
                               static_cast<rlim_t>(launch.memoryLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // Groups go first and the user last, because after setuid the process may no longer change
        // its groups.
        if (launch.asOrdinaryUser &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(125);
        // The pointers refer into args, which must stay unchanged until execv; the list ends with
        // a null.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. Statuses 124 to 127 tell the setup failures apart: folder,
        // user, stdout, start.
        _exit(127);
    }
    return pid;
}

// A child ended by a signal reports 128, whichever signal it was. With Launch::standardOutput set,
// this run creates no stdout.txt and out is normally empty.
ToolRun finishTool(pid_t pid, const fs::path& dir) {
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, slurp(dir / "stderr.txt"),
            fs::exists(dir / "stdout.txt") ? slurp(dir / "stdout.txt") : std::string()};
}

ToolRun runTool(std::vector<std::string> args, const fs::path& dir, const Launch& launch) {
    return finishTool(startTool(std::move(args), dir, launch), dir);
}

bool ordinaryUserCanRunTool(const fs::path& dir) {
    return geteuid() == 0 && runTool({"--list"}, dir, {.asOrdinaryUser = true}).status == 0;
}

// An unreadable file gives empty channels. Samples are interleaved and taken in pairs, so the
// split fits stereo: L0 R0 L1 R1 becomes left L0 L1 and right R0 R1.
Wav readWav(const fs::path& path) {
    Wav w;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &w.info);
    if (f == nullptr)
        return w;
    std::vector<float> frames(static_cast<size_t>(w.info.frames * w.info.channels));
    sf_readf_float(f, frames.data(), w.info.frames);
    sf_close(f);
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        w.left.push_back(frames[i]);
        w.right.push_back(frames[i + 1]);
    }
    return w;
}

double peakOf(const Wav& w) {
    return std::max(peak(w.left, 0, w.left.size()), peak(w.right, 0, w.right.size()));
}

void RenderTool::SetUp() {
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("quillora-render-test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

void RenderTool::TearDown() {
    fs::remove_all(dir_);
}

fs::path RenderTool::write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return dir_ / name;
}

fs::path RenderTool::oneNote() {
    SmfTrack t;
    t.event(480, {0x90, 69, 100}).event(960, {0x80, 69, 0}).end();
    return write("a4.mid", smfFile(0, 480, {t}));
}

std::vector<fs::path> RenderTool::files() const {
    std::vector<fs::path> all;
    for (const auto& e : fs::directory_iterator(dir_))
        all.push_back(e.path().filename());
    // Directory iteration has no set order; sorting lets tests compare against a fixed list.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace quillora::test
