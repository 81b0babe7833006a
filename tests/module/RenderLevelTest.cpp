// The level of the written file: --normalize puts the peak where asked,
// --gain scales exactly, float output is never clipped, and a fixed-point
// file that would clip says so (by how much, and what fixes it) but is still
// written. Also the progress line's fit to the terminal's width.
#include "RenderToolRun.h"
#include "SignalMeasure.h"
#include "SmfBuilder.h"
#include "tools/quillora-render/ProgressBar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;

double dB(double ratio) {
    return 20.0 * std::log10(ratio);
}

class RenderLevel : public RenderTool {
protected:
    // Five keys at full velocity at once: well above full scale at Volume 1.
    fs::path loudChord() {
        SmfTrack t;
        for (std::uint8_t key : {48, 55, 60, 64, 67})
            t.event(0, {0x90, key, 127});
        t.event(960, {0x80, 48, 0}).end();
        return write("loud.mid", smfFile(0, 480, {t}));
    }
    Wav render(const fs::path& midi, std::vector<std::string> options, const std::string& name,
               ToolRun* run = nullptr) {
        options.insert(options.begin(), "-q");
        options.insert(options.end(), {"-o", (dir_ / name).string(), midi.string()});
        ToolRun r = runTool(options, dir_);
        EXPECT_EQ(r.status, 0) << r.err;
        if (run != nullptr)
            *run = r;
        return readWav(dir_ / name);
    }
};

TEST_F(RenderLevel, NormalizePutsThePeakAtTheAskedLevel) {
    const fs::path loud = loudChord(), quiet = oneNote();
    struct Case {
        fs::path midi;
        const char* option;
        const char* format;
        double dbfs;
    };
    const Case cases[] = {
        {loud, "--normalize", "24", -1.0},  {loud, "--normalize", "float", -1.0},
        {quiet, "--normalize", "16", -1.0}, {quiet, "--normalize=-12.5", "float", -12.5},
        {loud, "--normalize=0", "16", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.format);
        ToolRun run;
        const Wav w = render(c.midi, {c.option, "--format", c.format}, "n.wav", &run);
        // libsndfile reads integer samples as x / 2^(bits-1); full scale is
        // written as 2^(bits-1) - 1.
        const double full = std::string(c.format) == "16"   ? 32767.0 / 32768.0
                            : std::string(c.format) == "24" ? 8388607.0 / 8388608.0
                                                            : 1.0;
        EXPECT_NEAR(dB(peakOf(w) / full), c.dbfs, 0.01);
        EXPECT_EQ(run.err, "") << "nothing clips";
    }
}

// The two renders normalising makes are the same: the written file is the
// plain render scaled, sample for sample.
TEST_F(RenderLevel, NormalizeScalesThePlainRenderExactly) {
    const fs::path midi = loudChord();
    const Wav plain = render(midi, {"--format", "float"}, "plain.wav");
    const Wav normalized = render(midi, {"--format", "float", "--normalize"}, "n.wav");
    ASSERT_EQ(plain.left.size(), normalized.left.size());
    const float gain = static_cast<float>(std::pow(10.0, -1.0 / 20.0) / peakOf(plain));
    for (size_t i = 0; i < plain.left.size(); ++i) {
        ASSERT_NEAR(normalized.left[i], plain.left[i] * gain, 1e-7f) << i;
        ASSERT_NEAR(normalized.right[i], plain.right[i] * gain, 1e-7f) << i;
    }
}

// Both renders play the files as they were when the render began: a preset
// saved anew while the first render measures changes neither.
TEST_F(RenderLevel, NormalizePlaysTheFilesAsTheyWereAtTheStart) {
    SmfTrack t;
    t.event(0, {0x90, 60, 127}).event(2 * 300, {0x80, 60, 0}).end();
    const fs::path midi = write("held.mid", smfFile(0, 1, {t})); // five minutes at 120 bpm
    const auto preset = [&](const char* volume) {
        std::ofstream(dir_ / "p.vkp", std::ios::binary)
            << "Quillora Preset\r\n0.5 0.5 0.5 0.5 0 0.5 0 0.5 0.5 0 1 0.5 " << volume << " P\r\n";
    };
    preset("0.2");
    // One frame per block: the measuring render takes long enough to be caught.
    const pid_t pid =
        startTool({"-q", "--rate", "8000", "--block", "1", "--normalize", "--preset",
                   (dir_ / "p.vkp").string(), "-o", (dir_ / "n.wav").string(), midi.string()},
                  dir_);
    const auto started = [&] {
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().extension() == ".part")
                return true;
        return false;
    };
    for (int wait = 0; wait < 5000 && !started(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(started());
    preset("1");
    const ToolRun r = finishTool(pid, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "nothing clips";
    EXPECT_NEAR(dB(peakOf(readWav(dir_ / "n.wav")) / (8388607.0 / 8388608.0)), -1.0, 0.01);
}

// Address space for the tool, its module and its buffers, but not for the
// audio of the long renders below.
constexpr long long kSmallMemory = 96ll << 20;

TEST_F(RenderLevel, NormalizingALongRenderFitsInTheMemoryOfAPlainOne) {
    // Twenty minutes of notes at 8 kHz: 77 MB as floats, more than the room left.
    SmfTrack t;
    for (int note = 0; note < 1200; ++note)
        t.event(note == 0 ? 0 : 480, {0x90, static_cast<std::uint8_t>(48 + note % 24), 100})
            .event(480, {0x80, static_cast<std::uint8_t>(48 + note % 24), 0});
    t.end();
    const fs::path midi = write("long.mid", smfFile(0, 480, {t}));
    const ToolRun r =
        runTool({"-q", "--rate", "8000", "--normalize", "-o", "/dev/null", midi.string()}, dir_,
                {.memoryLimit = kSmallMemory});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("s, 8000 Hz,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(", peak -1.00 dBFS,"), std::string::npos) << r.out;
}

TEST_F(RenderLevel, RunningOutOfMemorySaysWhileDoingWhat) {
    if (!kMemoryLimitHoldsTheTool)
        GTEST_SKIP() << "no memory limit reaches the tool under the emulator";
    // Four million notes in a file of 16 MB, more than the room to read them.
    SmfTrack t;
    for (int note = 0; note < 4000000; ++note)
        t.event(0, {0x90, 60, 64});
    t.end();
    const fs::path midi = write("crowd.mid", smfFile(0, 480, {t}));
    const ToolRun r = runTool({"-q", "-o", (dir_ / "crowd.wav").string(), midi.string()}, dir_,
                              {.memoryLimit = kSmallMemory});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillora-render: out of memory while reading the MIDI file\n");
    EXPECT_EQ(files(), std::vector<fs::path>{"crowd.mid"});
}

// A render that holds no sound at all says so rather than giving -999 dBFS.
TEST_F(RenderLevel, ASilentRenderIsCalledSilent) {
    ToolRun run;
    const Wav w = render(oneNote(), {"--param", "Volume=0"}, "silent.wav", &run);
    EXPECT_GT(w.info.frames, 48000);
    EXPECT_EQ(peakOf(w), 0.0);
    EXPECT_NE(run.out.find("channels 1-9, 11-16, silent\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("999"), std::string::npos) << run.out;
}

TEST_F(RenderLevel, GainScalesTheFloatOutputExactly) {
    const fs::path midi = loudChord();
    const Wav plain = render(midi, {"--format", "float"}, "plain.wav");
    const Wav lower = render(midi, {"--format", "float", "--gain", "-6"}, "lower.wav");
    ASSERT_EQ(plain.left.size(), lower.left.size());
    ASSERT_GT(peakOf(plain), 1.0) << "float output keeps what is beyond full scale";
    EXPECT_NEAR(dB(peakOf(lower) / peakOf(plain)), -6.0, 1e-5);
    const float gain = static_cast<float>(std::pow(10.0, -6.0 / 20.0));
    for (size_t i = 0; i < plain.left.size(); ++i)
        ASSERT_EQ(lower.left[i], plain.left[i] * gain) << i;
}

TEST_F(RenderLevel, AFixedPointFileThatClipsIsWrittenWithAWarningThatSaysWhatFixesIt) {
    const fs::path midi = loudChord();
    const double peak = dB(peakOf(render(midi, {"--format", "float"}, "float.wav")));
    ASSERT_GT(peak, 3.0);
    ToolRun run;
    const Wav clipped = render(midi, {"--format", "16"}, "clipped.wav", &run);
    EXPECT_NEAR(peakOf(clipped), 32767.0 / 32768.0, 1e-9);
    char amount[32];
    std::snprintf(amount, sizeof(amount), "the peak was %+.1f dBFS", peak);
    for (const char* says :
         {"quillora-render: warning: ", "beyond full scale were clipped",
          static_cast<const char*>(amount), "use --normalize, --gain -", " or --format float\n"})
        EXPECT_NE(run.err.find(says), std::string::npos) << says << "\n" << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;

    // The gain the warning suggests is enough, also counted from a gain given.
    for (const char* given : {"0", "6"}) {
        ToolRun loud;
        render(midi, {"--format", "16", "--gain", given}, "loud.wav", &loud);
        const size_t at = loud.err.find("--gain ") + 7;
        const std::string gain = loud.err.substr(at, loud.err.find(' ', at) - at);
        ToolRun fixed;
        render(midi, {"--format", "16", "--gain", gain}, "fixed.wav", &fixed);
        EXPECT_EQ(fixed.err, "") << given << " then " << gain;
    }
}

TEST_F(RenderLevel, LevelOptionsAreChecked) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--gain", "-6", "--normalize"}, "give one of them"},
        {{"--normalize=3"}, "--normalize wants a number from -60 to 0"},
        {{"--normalize=loud"}, "--normalize wants a number"},
        {{"--gain", "100"}, "--gain wants a number from -96 to 48"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", (dir_ / "x.wav").string()});
        ToolRun r = runTool(args, dir_);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

// The line the progress bar draws, for every width a terminal may have.
TEST(ProgressLine, FitsEveryWidthWithoutWrapping) {
    using render::progressLine;
    const render::ProgressView views[] = {
        {0.0, 0.0, 254.0, 0.0, false},
        {0.42, 106.7, 254.0, 3.5, false},
        {1.0, 260.0, 254.0, 9.0, true},
        {0.5, 3600.0 * 5, 3600.0 * 10, 7200.0, false},
    };
    for (const render::ProgressView& v : views)
        for (int columns = 1; columns <= 300; ++columns) {
            const std::string line = progressLine(v, columns);
            ASSERT_LE(static_cast<int>(line.size()), std::max(0, columns - 3)) << columns;
            if (columns >= 8) { // room for the percentage at least
                ASSERT_NE(line.find('%'), std::string::npos) << columns << ": " << line;
            }
            if (columns >= 80 && !v.tail) {
                ASSERT_NE(line.find("elapsed"), std::string::npos) << columns << ": " << line;
            }
        }
    // At 42 % of 4:14 after 3.5 s: the bar filled in proportion, then the
    // position, the time left (3.5 s x 58 / 42) and the time elapsed.
    const std::string line = progressLine(views[1], 80);
    EXPECT_EQ(line.size(), 77u) << "the bar takes the room the fields leave: " << line;
    const size_t open = line.find('['), close = line.find(']');
    ASSERT_TRUE(open == 0 && close != std::string::npos) << line;
    const std::string inside = line.substr(1, close - 1);
    const auto filled = static_cast<double>(std::count(inside.begin(), inside.end(), '#'));
    EXPECT_EQ(inside.find_first_not_of('#'), static_cast<size_t>(filled)) << line;
    EXPECT_EQ(inside.find_first_not_of('.', static_cast<size_t>(filled)), std::string::npos);
    EXPECT_NEAR(filled / static_cast<double>(inside.size()), 0.42, 1.0 / inside.size()) << line;
    EXPECT_EQ(line.substr(close + 1), "  42% 1:47/4:14 left 0:05 elapsed 0:04");
}

} // namespace
} // namespace quillora::test
