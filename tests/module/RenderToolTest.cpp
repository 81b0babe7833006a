// quillora-render as a user runs it: what it plays, the settings and files
// that reach the module, its messages and what an interruption leaves.
#include "RenderToolRun.h"
#include "SignalMeasure.h"
#include "SmfBuilder.h"
#include "presets/ProgramFiles.h"
#include "support/NotRegularFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

// Without a MIDI file among its arguments the tool plays its demo.
TEST_F(RenderTool, RendersTheDemoAsAbout20SecondsOfStereoBelowFullScale) {
    ToolRun r = runTool({"-q", "-o", (dir_ / "demo.wav").string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    Wav w = readWav(dir_ / "demo.wav");
    EXPECT_EQ(w.info.samplerate, 48000);
    EXPECT_EQ(w.info.channels, 2);
    EXPECT_EQ(w.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_24);
    double seconds = static_cast<double>(w.info.frames) / 48000.0;
    EXPECT_GT(seconds, 18.0);
    EXPECT_LT(seconds, 25.0);
    double top = std::max(peak(w.left, 0, w.left.size()), peak(w.right, 0, w.right.size()));
    EXPECT_LT(top, 0.95);
    // The lower bound catches a silent render, which would pass the check against full scale.
    EXPECT_GT(top, 0.1);
    // The full listing also shows that no temporary file stays beside the WAV.
    EXPECT_EQ(files(), std::vector<fs::path>{"demo.wav"});
}

// At 44100 Hz the note of oneNote() sounds from sample 22050 (0.5 s) to 66150 (1.5 s). With blocks
// of 100 frames the start falls inside a block (22050 / 100 = 220.5), so a start rounded to a
// block boundary would show.
TEST_F(RenderTool, PlaysAMidiFileAtItsTimesAndPitchesWithARateAndFormatOfChoice) {
    ToolRun r = runTool({"-q", "--program", "5", "--format", "float", "--rate", "44100", "--block",
                         "100", "-o", (dir_ / "a4.wav").string(), oneNote().string()},
                        dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    Wav w = readWav(dir_ / "a4.wav");
    ASSERT_EQ(w.info.samplerate, 44100);
    EXPECT_EQ(w.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_FLOAT);
    const std::vector<float>& x = w.left;
    // Compared with exactly zero: even a single sample of the note before its time fails here.
    EXPECT_EQ(peak(x, 0, 22050), 0.0) << "nothing before the note at 0.5 s";
    EXPECT_GT(rms(x, 22050, 23050), 1e-3);
    // Measured well inside the held note, away from its start and release; 4.4 Hz is one percent
    // of A4.
    EXPECT_NEAR(pitch(x, 26000, 60000, 44100.0, 100.0, 1000.0), 440.0, 4.4);
    // Released at 1.5 s, then the tail ends once the sound has died away.
    EXPECT_LT(rms(x, 66150 + 4410, 66150 + 8820), 1e-3 * rms(x, 60000, 66150));
    // The length must cover the release at 1.5 s but stop within a second of it, so a tail that
    // never ends would fail too.
    double seconds = static_cast<double>(w.info.frames) / 44100.0;
    EXPECT_GT(seconds, 1.5);
    EXPECT_LT(seconds, 2.5);
}

// The temporary file beside the target must fit where the target's name fits.
TEST_F(RenderTool, AnOutputNameAsLongAsTheSystemAllowsIsWritten) {
    // 251 letters and ".wav" make 255 bytes, the longest name that common Linux file systems take.
    // A temporary name made by adding to the target's would be too long.
    const std::string name = std::string(251, 'n') + ".wav";
    ToolRun r = runTool({"-q", "-o", (dir_ / name).string(), oneNote().string()}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(readWav(dir_ / name).info.frames, 0);
    std::vector<fs::path> left = files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"a4.mid", name}));
}

TEST_F(RenderTool, ControllersActAtTheirOwnFrameWhateverTheBlockSize) {
    // Pedal, wheel and volume changes between block boundaries: the tool ends
    // a block before each, so block sizes change nothing but the last bits of
    // voices that end at block ends.
    SmfTrack t;
    // Times are ticks since the event before. At 120 bpm and 480 ticks a beat, a tick is 50 frames
    // at 48 kHz, so the pedal at tick 101 acts at frame 5050: 442 frames into a block of 512 and
    // 18 into one of 37.
    t.event(0, {0x90, 60, 100}).event(101, {0xB0, 64, 127}).event(37, {0x80, 60, 0});
    t.event(53, {0xB0, 1, 90}).event(29, {0x90, 67, 80}).event(211, {0xB0, 7, 60});
    t.event(17, {0x90, 72, 110}).event(300, {0xB0, 64, 0}).event(5, {0xB0, 1, 0}).end(200);
    fs::path midi = write("controllers.mid", smfFile(0, 480, {t}));
    std::vector<float> out[2];
    const char* blocks[2] = {"512", "37"};
    for (int i = 0; i < 2; ++i) {
        // The block size also names the WAV, so the two renders don't overwrite each other.
        fs::path wav = dir_ / blocks[i];
        wav += ".wav";
        ToolRun r = runTool(
            {"-q", "--format", "float", "--block", blocks[i], "-o", wav.string(), midi.string()},
            dir_);
        ASSERT_EQ(r.status, 0) << r.err;
        out[i] = readWav(wav).left;
    }
    // The two tails may end at different blocks, so only the stretch that both renders have is
    // compared.
    size_t n = std::min(out[0].size(), out[1].size());
    // Two silent renders would agree perfectly; this makes sure there is sound to compare.
    ASSERT_GT(rms(out[0], 0, n), 1e-3);
    double worst = 0.0;
    for (size_t i = 0; i < n; ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(out[0][i]) - out[1][i]));
    EXPECT_LT(worst, 1e-4);
}

TEST_F(RenderTool, NotesBeyondWhatOneEventListHoldsStillPlay) {
    // Forty inaudible notes (velocity 1 at the steepest curve), then one loud
    // one, all at the same tick: the instrument keeps forty note events per
    // list, so the loud one must come in the next list.
    SmfTrack t;
    // Keys 30 to 69, all at tick 0. They fill the first list of forty, which leaves the loud note
    // as the forty-first.
    for (int i = 0; i < 40; ++i)
        t.event(0, {0x90, static_cast<std::uint8_t>(30 + i), 1});
    t.event(0, {0x90, 69, 100}).event(960, {0x80, 69, 0}).end();
    fs::path midi = write("crowd.mid", smfFile(0, 480, {t}));
    ToolRun r = runTool({"-q", "--format", "float", "--param", "VelSens=1", "-o",
                         (dir_ / "crowd.wav").string(), midi.string()},
                        dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    // From 0.1 s to 0.5 s, while the loud note is still held: its release comes after 960 ticks,
    // at 1 s. As the other notes are inaudible, sound here means that the forty-first event
    // arrived.
    EXPECT_GT(rms(readWav(dir_ / "crowd.wav").left, 4800, 24000), 1e-3);
}

TEST_F(RenderTool, ParametersAndPresetFilesReachTheModule) {
    fs::path midi = oneNote();
    Program quiet;
    quiet.setName("Quiet");
    // The default program (as in slot 5) at half Volume.
    const float values[kNumParameters] = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f,
                                          0.5f, 0.5f, 0.0f, 1.0f, 0.5f, 0.5f};
    for (int i = 0; i < kNumParameters; ++i)
        quiet.setValue(i, values[i]);
    ASSERT_TRUE(writePresetFile(dir_ / "quiet.vkp", quiet));
    std::vector<std::string> common = {"-q", "--format", "float", "--program", "5"};
    // Renders the same notes with the common options plus the extra ones and returns the left
    // channel. It checks with EXPECT because ASSERT needs a function that returns nothing, and
    // this one returns samples.
    auto render = [&](std::vector<std::string> extra, const char* name) {
        std::vector<std::string> args = common;
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"-o", (dir_ / name).string(), midi.string()});
        ToolRun r = runTool(args, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        return readWav(dir_ / name).left;
    };
    std::vector<float> full = render({}, "full.wav");
    std::vector<float> param = render({"--param", "volume=0.5"}, "param.wav");
    std::vector<float> preset = render({"--preset", (dir_ / "quiet.vkp").string()}, "preset.wav");
    // If the reference were silent, the scaled comparison below would hold for silent renders as
    // well.
    ASSERT_GT(rms(full, 0, full.size()), 1e-3);
    // Volume 0.5 is a gain of 0.25, whichever way it arrives (the quieter
    // tails end sooner).
    for (const std::vector<float>* quieter : {&param, &preset})
        for (size_t i = 0; i < std::min(full.size(), quieter->size()); i += 97)
            ASSERT_NEAR((*quieter)[i], 0.25f * full[i], 1e-6f) << i;
}

TEST_F(RenderTool, BankFilesFillEveryProgramThroughTheModule) {
    std::vector<Program> bank(kNumPrograms);
    // Every slot gets a name of its own, so a program that landed in the wrong place shows in the
    // listing.
    for (int p = 0; p < kNumPrograms; ++p) {
        bank[static_cast<size_t>(p)].setName("Slot " + std::to_string(p));
        for (int i = 0; i < kNumParameters; ++i)
            bank[static_cast<size_t>(p)].setValue(i, 0.5f);
    }
    bank[7].setName("Stage");
    // Parameter 12 is Volume. At 0.3 it differs from the 0.5 in the other slots, so the value
    // listed below can only come from slot 7.
    bank[7].setValue(12, 0.3f);
    // The span has a fixed size, so the vector must hold exactly kNumPrograms programs.
    ASSERT_TRUE(writeBankFile(dir_ / "set.vkb", std::span<const Program, kNumPrograms>(bank)));
    ToolRun r = runTool({"--bank", (dir_ / "set.vkb").string(), "--program", "7", "--list"}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("   7  Stage\n"), std::string::npos) << r.out;
    // 98 is the highest program number, as the tool refuses 99, so this checks the far end of the
    // bank.
    EXPECT_NE(r.out.find("  98  Slot 98\n"), std::string::npos) << r.out;
    // The listing also gives the parameters of the program chosen with --program: the stored
    // value, then the value as displayed, here 0.3 and 30.0.
    EXPECT_NE(r.out.find("Volume     0.300  30.0"), std::string::npos) << r.out;
}

// A bank whose programs have every value at 0.5, for a test to change.
std::vector<Program> bankAtHalfway() {
    // The names are left as Program makes them; a test that looks for a name sets it first.
    std::vector<Program> bank(kNumPrograms);
    for (Program& p : bank)
        for (int i = 0; i < kNumParameters; ++i)
            p.setValue(i, 0.5f);
    return bank;
}

// Values outside 0..1 reach the module unclamped, as the formats store them,
// with one warning naming the first of them.
TEST_F(RenderTool, OutOfRangeValuesInABankAreKeptWithOneWarning) {
    std::vector<Program> bank = bankAtHalfway();
    bank[4].setName("Stage");
    bank[4].setValue(1, 1.5f);   // Treble
    // This second value is the "1 more" of the message: the warning names the one in program 4,
    // which comes first in the bank, and just counts this one.
    bank[9].setValue(12, -2.0f); // Volume
    ASSERT_TRUE(writeBankFile(dir_ / "odd.vkb", std::span<const Program, kNumPrograms>(bank)));
    ToolRun r = runTool({"--bank", (dir_ / "odd.vkb").string(), "--program", "4", "--list"}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    // Compared as a whole, so a second warning or any other output on stderr fails the test.
    EXPECT_EQ(r.err, "quillora-render: warning: " + (dir_ / "odd.vkb").string() +
                         ": Treble of program 4 \"Stage\" is 1.5, outside 0..1 (and 1 more "
                         "values); stored as the file gives it\n");
    // The listing shows what the module holds: 1.500, where a clamped value would read 1.000.
    EXPECT_NE(r.out.find("Treble     1.500"), std::string::npos) << r.out;
}

// A name is text from a file: it reaches the terminal without its controls.
TEST_F(RenderTool, ProgramNamesFromFilesArePrintedWithoutTheirControlCharacters) {
    std::vector<Program> bank = bankAtHalfway();
    // On a terminal these sequences would set the window title and clear the screen. They hold
    // three control characters (ESC, BEL, ESC).
    bank[0].setName("\x1b]0;owned\x07\x1b[2J");
    bank[0].setValue(1, 1.5f); // for the warning, which names the program
    ASSERT_TRUE(writeBankFile(dir_ / "odd.vkb", std::span<const Program, kNumPrograms>(bank)));
    // Each control character becomes one question mark and the printable rest stays, so the name
    // keeps its length.
    const std::string shown = "\"?]0;owned??[2J\"";
    ToolRun list = runTool({"--bank", (dir_ / "odd.vkb").string(), "--list"}, dir_);
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_NE(list.out.find("   0  ?]0;owned??[2J\n"), std::string::npos) << list.out;
    EXPECT_NE(list.err.find("program 0 " + shown + " is 1.5"), std::string::npos) << list.err;
    // A render names its program on stdout even with -q, which makes it another way for the name
    // to reach a terminal.
    ToolRun render = runTool({"-q", "--bank", (dir_ / "odd.vkb").string(), "-o",
                              (dir_ / "x.wav").string(), oneNote().string()},
                             dir_);
    ASSERT_EQ(render.status, 0) << render.err;
    EXPECT_NE(render.out.find("program 0 " + shown), std::string::npos) << render.out;
    // Searches both streams of both runs, so a raw copy of the name beside the cleaned one is
    // found too.
    for (const std::string* text : {&list.out, &list.err, &render.out, &render.err})
        EXPECT_EQ(text->find_first_of("\x1b\x07"), std::string::npos) << *text;
}

TEST_F(RenderTool, BadInputGetsOneLineAndLeavesNoFileBehind) {
    SmfTrack t;
    t.event(0, {0x90, 60, 100}).event(96, {0x80, 60, 0}).end();
    std::vector<std::uint8_t> broken = smfFile(0, 96, {t});
    broken.resize(broken.size() - 3);
    fs::path brokenMidi = write("broken.mid", broken);
    fs::path notPreset = write("song.vkp", {'h', 'e', 'l', 'l', 'o', '\n'});
    auto textFile = [&](const std::string& name, const std::string& contents) {
        return write(name, std::vector<std::uint8_t>(contents.begin(), contents.end()));
    };
    const std::string line = "0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 1 Fine\r\n";
    fs::path shortLine = textFile("short.vkp", "Quillora Preset\r\n0.5 0.5 0.5\r\n");
    fs::path noLine = textFile("empty.vkp", "Quillora Preset\r\n");
    fs::path damaged = textFile("my.vkb", "Quillora Preset Bank\r\n" + line + "0.5 0.5\r\n" + line +
                                              "\r\n" + line);
    SmfTrack endless;
    endless.tempo(0, 0xFFFFFF).event(0x0FFFFFFF, {0x90, 60, 100}).end();
    fs::path years = write("years.mid", smfFile(0, 1, {endless}));
    std::ofstream(dir_ / "keep.wav") << "an older render";
    const std::string out = (dir_ / "keep.wav").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {{brokenMidi.string(), "-o", out}, 1, "broken.mid: track 1 is truncated"},
        {{(dir_ / "missing.mid").string(), "-o", out}, 1, "missing.mid: no such file"},
        {{years.string(), "-o", out}, 1, "more than a WAV file can hold"},
        {{dir_.string(), "-o", out}, 1, "not a regular file"},
        {{"--preset", notPreset.string(), "-o", out}, 1, "is not a Quillora preset"},
        {{"--bank", (dir_ / "none.vkb").string(), "-o", out},
         1,
         "none.vkb: could not be opened (No such file or directory)"},
        // Opens, then fails to read: nothing is mapped at offset 0 of /proc/self/mem.
        {{"--bank", "/proc/self/mem", "-o", out},
         1,
         "/proc/self/mem: could not be read (a read error); nothing loaded"},
        {{"--bank", notPreset.string(), "-o", out},
         1,
         "song.vkp: line 1 is not \"Quillora Preset Bank\", so this is not a Quillora preset "
         "bank"},
        {{"--bank", damaged.string(), "-o", out},
         1,
         "my.vkb: line 3 is not a bank line (nor are 1 more)"},
        {{"--preset", shortLine.string(), "-o", out}, 1, "short.vkp: line 2 is not a preset line"},
        {{"--preset", noLine.string(), "-o", out}, 1, "empty.vkp: line 2 is not a preset line"},
        {{"--param", "Sparkle=0.5", "-o", out}, 2, "no parameter named 'Sparkle'"},
        {{"--param", "Treble=1.5", "-o", out}, 2, "from 0 to 1"},
        {{"--param", "Treble", "-o", out}, 2, "NAME=VALUE"},
        {{"--rate", "44k", "-o", out}, 2, "--rate wants a number"},
        {{"--block", "0", "-o", out}, 2, "--block wants a number"},
        {{"--program", "99", "-o", out}, 2, "--program wants a number"},
        {{"--format", "8", "-o", out}, 2, "--format wants 16, 24 or float"},
        {{"--frobnicate", "-o", out}, 2, "unknown option"},
        {{"-o"}, 2, "-o needs a value"},
        {{"--module", (dir_ / "nothing.so").string(), "-o", out}, 1, "cannot load the module"},
        {{"-o", (dir_ / "no" / "such" / "dir.wav").string()}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "-q");
        ToolRun r = runTool(args, dir_);
        EXPECT_EQ(r.status, c.status) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("quillora-render: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    std::ifstream kept(dir_ / "keep.wav");
    std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "an older render");
    std::vector<fs::path> left = files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"broken.mid", "empty.vkp", "keep.wav", "my.vkb",
                                           "short.vkp", "song.vkp", "years.mid"}));
}

// A pipe, a socket, a device or a folder given as preset, bank or MIDI file
// is refused at once with one line naming it; a tool stuck on one is killed
// after the bound, which fails the case.
TEST_F(RenderTool, WhatIsNoRegularFileIsRefusedAtOnceWithItsName) {
    NotRegularFiles paths(dir_);
    const std::string out = (dir_ / "out.wav").string();
    for (const NotRegularFiles::Entry& entry : paths.entries()) {
        const std::string path = entry.path.string();
        const std::pair<std::vector<std::string>, std::string> cases[] = {
            {{"--preset", path}, path + ": could not be opened (not a regular file)"},
            {{"--bank", path}, path + ": could not be opened (not a regular file)"},
            {{path}, path + ": not a regular file"},
        };
        for (const auto& [options, message] : cases) {
            SCOPED_TRACE(entry.kind + " " + options.front());
            std::vector<std::string> args = options;
            args.insert(args.begin(), "-q");
            args.insert(args.end(), {"-o", out});
            // Not runTool, which would wait without a limit for a tool that is stuck opening a
            // pipe.
            const pid_t pid = startTool(args, dir_);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            siginfo_t info{};
            // Exited (not yet reaped, so that finishTool reads its status)?
            while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the tool waited";
                    // The loop goes on until the killed tool shows as exited. finishTool then
                    // gives 128, so the check for status 1 fails as well.
                    kill(pid, SIGKILL);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            const ToolRun r = finishTool(pid, dir_);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            // The refusal must come before the output is created under its own name.
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// A note held for `seconds` at 120 bpm, one tick a half second.
std::vector<std::uint8_t> heldNote(std::uint32_t seconds) {
    SmfTrack t;
    t.event(0, {0x90, 60, 100}).event(2 * seconds, {0x80, 60, 0}).end();
    return smfFile(0, 1, {t});
}

// One frame per block at a low rate: slow enough to be caught writing.
std::vector<std::string> slowRender(const fs::path& midi, const fs::path& out) {
    return {"-q",      "--rate", "8000",        "--format", "16",
            "--block", "1",      midi.string(), "-o",       out.string()};
}

// Whether a temporary file in `dir` has more than a header in it, waiting up
// to five seconds for one.
bool writingIn(const fs::path& dir, const std::vector<fs::path>& apartFrom = {}) {
    const auto found = [&] {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".part" && e.file_size() > 4096 &&
                std::find(apartFrom.begin(), apartFrom.end(), e.path()) == apartFrom.end())
                return true;
        return false;
    };
    for (int wait = 0; wait < 5000 && !found(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return found();
}

std::vector<fs::path> partFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".part")
            found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A render stopped by the user, a closed terminal or a quit key while the
// WAV is being written: the file under the target's name stays as it was
// and no partial file is left.
TEST_F(RenderTool, AnInterruptedRenderLeavesTheOldFileAndNoPartialOne) {
    // Twenty minutes: bounded if the signal were lost.
    const fs::path midi = write("long.mid", heldNote(1200));
    const fs::path out = dir_ / "keep.wav";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        std::ofstream(out) << "an older render";
        const pid_t pid = startTool(slowRender(midi, out), dir_);
        EXPECT_TRUE(writingIn(dir_));
        kill(pid, signal);
        const ToolRun r = finishTool(pid, dir_);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillora-render: interrupted; nothing written\n");
        std::ifstream kept(out);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an older render");
        std::vector<fs::path> left = files();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<fs::path>{"keep.wav", "long.mid"}));
    }
}

// Under nohup a closed terminal must not end the render.
TEST_F(RenderTool, AHangupIgnoredAtStartStaysIgnored) {
    const fs::path midi = write("ten.mid", heldNote(600));
    const pid_t pid =
        startTool(slowRender(midi, dir_ / "out.wav"), dir_, {.ignoredSignals = {SIGHUP}});
    EXPECT_TRUE(writingIn(dir_));
    kill(pid, SIGHUP);
    const ToolRun r = finishTool(pid, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(readWav(dir_ / "out.wav").info.frames, 600 * 8000);
}

// A render killed outright leaves its temporary file; the next render into
// that folder removes it, and leaves every file that may still be written:
// a running render's, one locked by a writer elsewhere (another machine on a
// shared folder), one named for a running process, another user's.
TEST_F(RenderTool, TheNextRenderRemovesWhatAKilledOneLeftAndNothingElse) {
    const fs::path midi = write("long.mid", heldNote(1200));
    const pid_t killed = startTool(slowRender(midi, dir_ / "killed.wav"), dir_);
    ASSERT_TRUE(writingIn(dir_));
    kill(killed, SIGKILL);
    finishTool(killed, dir_);
    const std::vector<fs::path> left = partFiles(dir_);
    ASSERT_EQ(left.size(), 1u);

    // Stopped while writing, so that it still runs whatever the machine's
    // speed (no ASSERT until it is let go).
    const pid_t running = startTool(slowRender(midi, dir_ / "running.wav"), dir_);
    ASSERT_TRUE(writingIn(dir_, left));
    kill(running, SIGSTOP);
    const std::vector<fs::path> beforeOthers = partFiles(dir_);
    const std::string dead = std::to_string(killed);
    const auto plant = [&](const std::string& name) {
        std::ofstream(dir_ / name) << "part of a render";
        return dir_ / name;
    };
    const fs::path locked = plant(".quillora-render-" + dead + "-1.part");
    const int lock = open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    std::vector<fs::path> kept = {
        locked,
        plant(".quillora-render-" + std::to_string(getpid()) + ".part"),
        plant(".quillora-render-" + dead + "x.part"),
        plant("quillora-render-" + dead + ".part"),
    };
    if (geteuid() == 0) {
        const fs::path theirs = plant(".quillora-render-" + dead + "-2.part");
        EXPECT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        kept.push_back(theirs);
    }

    const ToolRun next =
        runTool({"-q", "-o", (dir_ / "next.wav").string(), oneNote().string()}, dir_);
    EXPECT_EQ(next.status, 0) << next.err;
    for (const fs::path& part : beforeOthers)
        EXPECT_EQ(fs::exists(part), part != left.front()) << part;
    for (const fs::path& part : kept)
        EXPECT_TRUE(fs::exists(part)) << part;
    close(lock);

    kill(running, SIGINT);
    kill(running, SIGCONT);
    EXPECT_EQ(finishTool(running, dir_).status, 1);
}

} // namespace
} // namespace quillora::test
