// Where the WAV goes: standard output (a pipe, or a file it can rewrite), a
// symbolic link (followed, kept), a FIFO or device (written in place), and
// the targets it must refuse or keep (read-only, the input itself, a disk
// that fills up mid-write).
#include "RenderToolRun.h"
#include "SignalMeasure.h"
#include "SmfBuilder.h"
#include "support/PseudoTerminal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

std::uint32_t le32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(
        static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
        static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint8_t>(b[at + 3]) << 24);
}

// A streamed 24-bit stereo WAV as a reader of a pipe sees it: the canonical
// 44-byte header with the streaming sizes, then whole frames.
void expectStreamedWav(const std::string& bytes, const std::string& sameAudioAs) {
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 16), 16u);
    EXPECT_EQ(le32(bytes, 20), 1u | 2u << 16); // PCM, two channels
    EXPECT_EQ(le32(bytes, 24), 48000u);
    EXPECT_EQ(le32(bytes, 32), 6u | 24u << 16); // six bytes a frame, 24 bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 0xFFFFFFFFu);
    EXPECT_EQ((bytes.size() - 44) % 6, 0u);
    // The same samples as a render into a file.
    ASSERT_GT(sameAudioAs.size(), 44u);
    EXPECT_TRUE(bytes.substr(44) == sameAudioAs.substr(44)) << "audio differs";
}

struct InterruptedStream {
    ToolRun run;
    size_t heard; // bytes the FIFO's reader got
};

class RenderOutput : public RenderTool {
protected:
    // A twenty-minute render into a FIFO, interrupted once the reader has
    // heard `bytesFirst` bytes (0: soon after the tool opened the FIFO, which
    // it does once it catches interruptions).
    InterruptedStream interruptStream(const std::vector<std::string>& options, size_t bytesFirst) {
        SmfTrack t;
        t.event(0, {0x90, 60, 100}).event(2400, {0x80, 60, 0}).end();
        const fs::path midi = write("long.mid", smfFile(0, 1, {t}));
        const fs::path fifo = dir_ / "to-recorder";
        EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::atomic<bool> opened{false};
        std::atomic<size_t> heard{0};
        std::thread reader([&] {
            const int fd = open(fifo.c_str(), O_RDONLY);
            opened = true;
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
                heard += static_cast<size_t>(n);
            close(fd);
        });
        std::vector<std::string> args{"-q", "--block", "1", "-o", fifo.string()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(midi.string());
        const pid_t pid = startTool(args, dir_);
        for (int wait = 0; wait < 5000 && !(opened && heard >= bytesFirst); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (bytesFirst == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(pid, SIGINT);
        const ToolRun r = finishTool(pid, dir_);
        reader.join();
        return {r, heard};
    }
    // A render of oneNote() into a file, for comparison.
    std::string reference() {
        const fs::path path = dir_ / "reference.wav";
        ToolRun r = runTool({"-q", "-o", path.string(), oneNote().string()}, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = fileText(path);
        fs::remove(path);
        return bytes;
    }
    void keep(const fs::path& path, const char* text) {
        fs::remove(path);
        std::ofstream(path) << text;
    }
};

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof(buffer))) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
}

TEST_F(RenderOutput, StandardOutputIntoAPipeStreamsTheWav) {
    const std::string want = reference();
    // `-o -`, and /dev/stdout as a name (as root this once replaced the link).
    for (const char* target : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(target);
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t pid = startTool({"-q", "-o", target, (dir_ / "a4.mid").string()}, dir_,
                                    {.standardOutput = pipe[1]});
        close(pipe[1]);
        const std::string bytes = readAll(pipe[0]);
        close(pipe[0]);
        const ToolRun r = finishTool(pid, dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        expectStreamedWav(bytes, want);
        EXPECT_EQ(r.err.rfind("wrote ", 0), 0u) << "the summary goes to stderr: " << r.err;
    }
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

TEST_F(RenderOutput, StandardOutputIntoAFileGetsTheSizesPatched) {
    const std::string want = reference();
    const fs::path path = dir_ / "redirected.wav";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "x", 1), 1); // output that begins further in
    const ToolRun r =
        runTool({"-q", "-o", "-", (dir_ / "a4.mid").string()}, dir_, {.standardOutput = fd});
    close(fd);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = fileText(path).substr(1);
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
}

TEST_F(RenderOutput, ASymbolicLinkStaysAndItsTargetGetsTheWav) {
    const std::string want = reference();
    fs::create_directory(dir_ / "takes");
    keep(dir_ / "takes" / "take1.wav", "an older take");
    fs::permissions(dir_ / "takes" / "take1.wav", fs::perms(0640));
    fs::create_symlink("takes/take1.wav", dir_ / "latest.wav");
    fs::create_symlink("takes/take2.wav", dir_ / "next.wav"); // dangling: made
    for (const char* link : {"latest.wav", "next.wav"}) {
        SCOPED_TRACE(link);
        const ToolRun r =
            runTool({"-q", "-o", (dir_ / link).string(), (dir_ / "a4.mid").string()}, dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(fs::is_symlink(dir_ / link));
    }
    EXPECT_EQ(fs::read_symlink(dir_ / "latest.wav"), "takes/take1.wav");
    EXPECT_EQ(fileText(dir_ / "takes" / "take1.wav"), want);
    EXPECT_EQ(fileText(dir_ / "takes" / "take2.wav"), want);
    EXPECT_EQ(fs::status(dir_ / "takes" / "take1.wav").permissions(), fs::perms(0640));
    std::vector<fs::path> taken;
    for (const auto& e : fs::directory_iterator(dir_ / "takes"))
        taken.push_back(e.path().filename());
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(taken, (std::vector<fs::path>{"take1.wav", "take2.wav"}));
}

TEST_F(RenderOutput, AFifoAndADeviceAreWrittenInPlace) {
    const std::string want = reference();
    const fs::path fifo = dir_ / "to-recorder";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string heard;
    std::thread reader([&] {
        const int fd = open(fifo.c_str(), O_RDONLY);
        heard = readAll(fd);
        close(fd);
    });
    const ToolRun r = runTool({"-q", "-o", fifo.string(), (dir_ / "a4.mid").string()}, dir_);
    reader.join();
    ASSERT_EQ(r.status, 0) << r.err;
    expectStreamedWav(heard, want);
    EXPECT_TRUE(fs::is_fifo(fifo));

    const ToolRun null = runTool({"-q", "-o", "/dev/null", (dir_ / "a4.mid").string()}, dir_);
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // A device that fails the write reports it.
    const ToolRun full = runTool({"-q", "-o", "/dev/full", (dir_ / "a4.mid").string()}, dir_);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quillora-render: /dev/full: write failed (No space left on device)\n");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// What went into a FIFO cannot be taken back: an interruption says so.
TEST_F(RenderOutput, AnInterruptedStreamIsReportedIncomplete) {
    const fs::path fifo = dir_ / "to-recorder";
    const InterruptedStream s = interruptStream({}, 100000);
    EXPECT_GE(s.heard, 100000u);
    EXPECT_EQ(s.run.status, 1);
    EXPECT_EQ(s.run.err,
              "quillora-render: interrupted; " + fifo.string() + " holds an incomplete WAV\n");
}

// Normalising measures the whole render before it writes a byte: interrupted
// then, the stream is empty and the message says so.
TEST_F(RenderOutput, AnInterruptedMeasurementWroteNothing) {
    const InterruptedStream s = interruptStream({"--normalize"}, 0);
    EXPECT_EQ(s.heard, 0u);
    EXPECT_EQ(s.run.status, 1);
    EXPECT_EQ(s.run.err, "quillora-render: interrupted; nothing written\n");
}

// Opening a FIFO waits for its reader; Ctrl-C must still end that wait.
TEST_F(RenderOutput, AnInterruptionEndsTheWaitForAFifosReader) {
    const fs::path fifo = dir_ / "to-recorder";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid = startTool({"-q", "-o", fifo.string(), oneNote().string()}, dir_);
    // Until the tool blocks in an openat (257 on x86-64) for writing, which
    // only the FIFO's does: by then it handles SIGINT.
    const auto blockedInOpen = [&] {
        std::string call, directory, path, flags;
        std::ifstream(fs::path("/proc") / std::to_string(pid) / "syscall") >> call >> directory >>
            path >> flags;
        return call == "257" && flags.rfind("0x", 0) == 0 &&
               (std::stoul(flags, nullptr, 16) & O_ACCMODE) == O_WRONLY;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!blockedInOpen() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGINT);
    bool ended = false;
    for (int wait = 0; wait < 1000 && !ended; ++wait) {
        siginfo_t info{};
        ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid;
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended)
        kill(pid, SIGKILL);
    const ToolRun r = finishTool(pid, dir_);
    ASSERT_TRUE(ended) << "SIGINT left the tool waiting for a reader";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillora-render: " + fifo.string() +
                         ": interrupted while waiting for a reader; nothing written\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A terminal gets no WAV under any name, as `-o -` on a terminal gets none.
TEST_F(RenderOutput, ATerminalIsRefusedWhateverItsName) {
    const PseudoTerminal pty;
    ASSERT_TRUE(pty.opened());
    const int master = pty.master();
    const std::string& terminal = pty.path();
    // Takes what reaches the terminal, so that a tool writing there cannot block.
    std::atomic<bool> done{false};
    std::atomic<size_t> shown{0};
    std::thread drain([&] {
        char buffer[4096];
        while (!done) {
            pollfd p{master, POLLIN, 0};
            const ssize_t n = poll(&p, 1, 20) > 0 && (p.revents & POLLIN) != 0
                                  ? read(master, buffer, sizeof(buffer))
                                  : 0;
            if (n > 0)
                shown += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const ToolRun r = runTool({"-q", "-o", terminal, oneNote().string()}, dir_);
    done = true;
    drain.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillora-render: " + terminal +
                         ": is a terminal; give a file, or -o - into a program\n");
    EXPECT_EQ(shown, 0u);
}

TEST_F(RenderOutput, ReadOnlyTargetsAndTheInputItselfAreRefusedAndKept) {
    const fs::path midi = oneNote();
    const std::string midiBytes = fileText(midi);
    keep(dir_ / "final.wav", "the final mix");
    fs::permissions(dir_ / "final.wav", fs::perms(0444));
    keep(dir_ / "theirs.wav", "someone else's");
    fs::permissions(dir_ / "theirs.wav", fs::perms(0644));
    fs::create_hard_link(midi, dir_ / "same.mid");
    fs::create_symlink("a4.mid", dir_ / "alias.wav");
    // Let an ordinary user into the folder, so only the file's own rights count.
    fs::permissions(dir_, fs::perms(0777));
    const bool root = geteuid() == 0;
    const bool asNobody = ordinaryUserCanRunTool(dir_);
    if (root && !asNobody)
        std::printf("the build tree is closed to nobody: the read-only cases run as root only\n");
    struct Case {
        const char* target;
        bool asOrdinaryUser;
        const char* says;
    };
    const Case cases[] = {
        {"final.wav", false, "final.wav: is read-only; not replaced"},
        {"final.wav", true, "final.wav: is read-only; not replaced"},
        {"theirs.wav", true, "theirs.wav: cannot write (Permission denied); not replaced"},
        {"a4.mid", false, "a4.mid: is the input file"},
        {"same.mid", false, "same.mid: is the input file"},
        {"alias.wav", false, "alias.wav: is the input file"},
        {"", false, "/: is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        if (c.asOrdinaryUser && !asNobody)
            continue; // run by an ordinary user already, or nobody cannot run the tool
        const ToolRun r = runTool({"-q", "-o", (dir_ / c.target).string(), midi.string()}, dir_,
                                  {.asOrdinaryUser = c.asOrdinaryUser});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(fileText(dir_ / "final.wav"), "the final mix");
    EXPECT_EQ(fileText(dir_ / "theirs.wav"), "someone else's");
    EXPECT_EQ(fileText(midi), midiBytes);
    EXPECT_EQ(files(), (std::vector<fs::path>{"a4.mid", "alias.wav", "final.wav", "same.mid",
                                              "theirs.wav"}));
}

// The module, the MIDI file, a preset: whichever way the output would reach
// one of them, by -o or by standard output, it is refused and left alone.
TEST_F(RenderOutput, NoInputIsEverOverwritten) {
    const fs::path midi = oneNote();
    const fs::path preset = write("soft.vkp", {});
    std::ofstream(preset, std::ios::binary)
        << "Quillora Preset\r\n0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 0.5 Soft\r\n";
    // An installed copy: the tool with the module beside it, which it finds.
    const fs::path kit = dir_ / "kit";
    fs::create_directory(kit);
    fs::copy_file(QUILLORA_RENDER_TOOL, kit / "quillora-render");
    const fs::path module =
        fs::path(QUILLORA_RENDER_TOOL).parent_path() / "../../module/Quillora.so";
    fs::copy_file(module, kit / "Quillora.so");
    fs::copy_file(module, kit / "m.so");
    struct Case {
        std::vector<std::string> args;
        fs::path standardOutput; // opened for appending, as `>> file` does
        std::string says;
    };
    const Case cases[] = {
        {{"-o", "Quillora.so", midi.string()}, {}, "Quillora.so: is the input file"},
        {{"--module", "./m.so", "-o", "./m.so", midi.string()}, {}, "./m.so: is the input file"},
        {{"-o", "-", midi.string()}, midi, "standard output: is the input file " + midi.string()},
        {{"--preset", preset.string(), "-o", "-", midi.string()},
         preset,
         "standard output: is the input file " + preset.string()},
        {{"-o", "-", midi.string()}, kit / "Quillora.so", "standard output: is the input file"},
    };
    std::vector<std::pair<fs::path, std::string>> kept;
    for (const fs::path& input : {midi, preset, kit / "Quillora.so", kit / "m.so"})
        kept.emplace_back(input, fileText(input));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const int out = c.standardOutput.empty()
                            ? -1
                            : open(c.standardOutput.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        const ToolRun r = runTool(
            c.args, dir_,
            {.standardOutput = out, .workingDirectory = kit, .program = kit / "quillora-render"});
        if (out >= 0)
            close(out);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    for (const auto& [input, bytes] : kept)
        EXPECT_TRUE(fileText(input) == bytes) << input << " changed";
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(kit))
        left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"Quillora.so", "m.so", "quillora-render"}));
}

// A file name on the command line means that file: the module named bare
// is the one in the current folder, and an empty output name is no name.
TEST_F(RenderOutput, NamesOnTheCommandLineAreFilesInTheCurrentFolder) {
    const fs::path midi = oneNote();
    fs::copy_file(QUILLORA_MODULE_PATH, dir_ / "m.so");
    const ToolRun bare = runTool({"-q", "--module", "m.so", "-o", "bare.wav", midi.string()}, dir_,
                                 {.workingDirectory = dir_});
    EXPECT_EQ(bare.status, 0) << bare.err;
    EXPECT_GT(peakOf(readWav(dir_ / "bare.wav")), 0.01);

    keep(dir_ / "a4.wav", "an older render");
    for (const char* option : {"-o", "--output"}) {
        const ToolRun empty =
            runTool({"-q", option, "", midi.string()}, dir_, {.workingDirectory = dir_});
        EXPECT_EQ(empty.status, 2);
        EXPECT_EQ(empty.err, "quillora-render: " + std::string(option) +
                                 " wants a file name, or - for standard output (see --help)\n");
    }
    EXPECT_TRUE(fileText(dir_ / "a4.wav") == "an older render") << "a4.wav was replaced";
}

TEST_F(RenderOutput, ADiskThatFillsUpMidWriteKeepsTheOldFile) {
    SmfTrack t;
    t.event(0, {0x90, 60, 100}).event(9600, {0x80, 60, 0}).end(); // ten seconds
    const fs::path midi = write("long.mid", smfFile(0, 480, {t}));
    keep(dir_ / "mix.wav", "yesterday's mix");
    // A file-size limit fails the write the way a full disk does, after the
    // first 200 kB of a file of about 3 MB.
    const ToolRun r = runTool({"-q", "-o", (dir_ / "mix.wav").string(), midi.string()}, dir_,
                              {.fileSizeLimit = 200000});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillora-render: " + (dir_ / "mix.wav").string() +
                         ": write failed (File too large); the old file is kept\n");
    EXPECT_EQ(fileText(dir_ / "mix.wav"), "yesterday's mix");
    EXPECT_EQ(files(), (std::vector<fs::path>{"long.mid", "mix.wav"}));
}

} // namespace
} // namespace quillora::test
