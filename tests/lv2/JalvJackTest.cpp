// The bundle in a real LV2 host without a GUI: jalv (Debian's jalv) runs it
// as a JACK client on a dummy-driver server of the test's own; a second
// client sends MIDI into its control port and records its outputs. Built
// here, run by scripts/test.d/45-lv2.sh.
#include "lv2/Lv2Names.h"
#include "module/SignalMeasure.h"
#include "player/ChildProcess.h"
#include "player/JackRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quillora::test {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 48000, kPeriod = 256;

class JalvJackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("quillora-jalv-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        server.emplace(kRate, kPeriod, dir);
        // jalv reads commands from its standard input and ends at its end:
        // a FIFO held open here keeps it running.
        const fs::path commands = dir / "commands";
        ASSERT_EQ(::mkfifo(commands.c_str(), 0600), 0);
        commandsFd = ::open(commands.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(commandsFd, 0);
        client = "quillora-lv2-" + std::to_string(::getpid());
        jalv.emplace(std::vector<std::string>{"/usr/bin/jalv", "-x", "-n", client, lv2::kPluginUri},
                     std::vector<std::string>{"LV2_PATH=" QUILLORA_LV2_PATH, server->environment()},
                     dir / "jalv", commands);
        sender.emplace(server->name());
        recorder.emplace(server->name());
        // jalv's output goes to a file, buffered: its ports tell when it runs.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (jack_port_by_name(sender->client(), (client + ":out_right").c_str()) == nullptr) {
            ASSERT_TRUE(jalv->running()) << jalv->errors();
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "jalv made no ports";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_EQ(
            jack_connect(sender->client(), sender->port().c_str(), (client + ":control").c_str()),
            0);
        ASSERT_EQ(jack_connect(recorder->client(), (client + ":out_left").c_str(),
                               recorder->leftPort().c_str()),
                  0);
        ASSERT_EQ(jack_connect(recorder->client(), (client + ":out_right").c_str(),
                               recorder->rightPort().c_str()),
                  0);
    }
    void TearDown() override {
        if (commandsFd >= 0)
            ::close(commandsFd);
        recorder.reset();
        sender.reset();
        jalv.reset();
        server.reset();
        fs::remove_all(dir);
    }

    void command(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(commandsFd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // A note held for half a second; what the left output carried from its frame on.
    std::vector<float> note(std::uint8_t key) {
        const long long on = sender->send({0x90, key, 100});
        sender->send({0x80, key, 0}, 0, 3 + kRate / 2 / kPeriod);
        return recorder->left(on, on + kRate / 2);
    }

    fs::path dir;
    std::optional<DummyServer> server;
    int commandsFd = -1;
    std::string client;
    std::optional<ChildProcess> jalv;
    std::optional<MidiSender> sender;
    std::optional<Recorder> recorder;
};

TEST_F(JalvJackTest, PlaysANoteAtItsPitchAndFollowsAControlPortSetInTheHost) {
    const std::vector<float> loud = note(69);
    const double level = rms(loud, 0, loud.size());
    EXPECT_GT(level, 1e-3) << "silence from jalv";
    EXPECT_NEAR(pitch(loud, kRate / 10, kRate * 4 / 10, kRate), 440.0, 4.4);

    command("volume = 0.25");
    const std::vector<float> soft = note(69);
    const double softLevel = rms(soft, 0, soft.size());
    std::printf("note level %.4f at volume 1, %.4f at volume 0.25\n", level, softLevel);
    EXPECT_LT(softLevel, level * 0.5);
    EXPECT_GT(softLevel, 1e-5);

    ::close(commandsFd); // the end of jalv's input ends it
    commandsFd = -1;
    EXPECT_EQ(jalv->wait(std::chrono::seconds(10)), std::optional<int>(0)) << jalv->errors();
}

} // namespace
} // namespace quillora::test
