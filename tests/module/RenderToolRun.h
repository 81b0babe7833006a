// quillora-render run as a user runs it, for the tool's tests: a separate
// process started with an argument vector (never a shell), judged by its
// exit status, its messages and the WAV it leaves (read back with
// libsndfile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillora::test {

struct ToolRun {
    int status;
    std::string err;
    std::string out;
};

// How the tool's process is set up beyond its arguments.
struct Launch {
    int standardOutput = -1;      // e.g. a pipe; otherwise a file, read into ToolRun::out
    long long fileSizeLimit = -1; // RLIMIT_FSIZE in bytes, as a full disk
    long long memoryLimit = -1;   // RLIMIT_AS in bytes, as a small machine
    bool asOrdinaryUser = false;  // as nobody (the caller must be root)
    std::filesystem::path workingDirectory{}; // empty: the test's own
    std::filesystem::path program{};          // empty: the built tool
    std::vector<int> ignoredSignals{};        // as nohup or a background job leaves them
};

// Whether Launch::memoryLimit holds the tool: not under qemu-user, which
// keeps an emulated program's address-space limit to itself.
#ifdef QUILLORA_RENDER_TOOL_EMULATOR
inline constexpr bool kMemoryLimitHoldsTheTool = false;
#else
inline constexpr bool kMemoryLimitHoldsTheTool = true;
#endif

pid_t startTool(std::vector<std::string> args, const std::filesystem::path& dir,
                const Launch& launch = {});
ToolRun finishTool(pid_t pid, const std::filesystem::path& dir);
ToolRun runTool(std::vector<std::string> args, const std::filesystem::path& dir,
                const Launch& launch = {});
// Whether the tool and its module load as nobody: not where the build tree
// lies in a folder only root may enter.
bool ordinaryUserCanRunTool(const std::filesystem::path& dir);

struct Wav {
    SF_INFO info{};
    std::vector<float> left, right;
};

Wav readWav(const std::filesystem::path& path);
std::string fileText(const std::filesystem::path& path);
double peakOf(const Wav& w); // of both channels

// Each test in a folder of its own, removed afterwards.
class RenderTool : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // One A4 from 0.5 s to 1.5 s at 120 bpm (division 480), channel 1.
    std::filesystem::path oneNote();
    std::vector<std::filesystem::path> files() const; // names in the folder, sorted

    std::filesystem::path dir_;
};

} // namespace quillora::test
