/*
 * Gives each test a directory, a JACK server with a sender and a recorder, and a player process
 * wired to them, then turns notes and seconds into frame ranges of the recording. startServer()
 * has to come before startPlayer(), playNote() and heard(), which use the objects it creates.
 * Teardown ends the player first, then the clients, then the server.
 */
#include "PlayerFixture.h"

#include "module/SignalMeasure.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace quillora::test {

void PlayerFixture::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("quillora-player-test-" + std::to_string(getpid()) + "-" + info->name());
    // Clears what an earlier run with the same process id and test name may have left behind.
    std::filesystem::remove_all(dir_);
    config_ = dir_ / "config";
    std::filesystem::create_directories(config_);
}

void PlayerFixture::TearDown() {
    if (player_ && player_->running()) {
        player_->signal(SIGKILL);
        player_->wait(std::chrono::seconds(5));
    }
    player_.reset();
    stopServer();
    if (!HasFailure())
        std::filesystem::remove_all(dir_);
    else
        std::printf("logs kept in %s\n", dir_.c_str());
}

void PlayerFixture::startServer(int sampleRate, int periodFrames, bool physicalMidi) {
    stopServer();
    server_ = std::make_unique<DummyServer>(sampleRate, periodFrames, dir_);
    sender_ = std::make_unique<MidiSender>(server_->name(), physicalMidi);
    recorder_ = std::make_unique<Recorder>(server_->name());
}

void PlayerFixture::stopServer() {
    // Both clients close while their server still runs, since their destructors call into JACK.
    sender_.reset();
    recorder_.reset();
    server_.reset();
}

std::vector<std::string> PlayerFixture::playerCommand(const std::vector<std::string>& args,
                                                      bool ownConnections) const {
    std::vector<std::string> argv{QUILLORA_PLAYER, "--module", QUILLORA_MODULE_PATH, "--name",
                                  clientName_};
    // The ports exist only after startServer(). Left is passed before right, so the order of the
    // two outputs matters.
    if (ownConnections)
        argv.insert(argv.end(), {"--midi-in", sender_->port(), "--audio-out", recorder_->leftPort(),
                                 "--audio-out", recorder_->rightPort()});
    if (!withWindow_)
        argv.push_back("--no-gui");
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

std::vector<std::string> PlayerFixture::playerEnvironment() const {
    return {server_->environment(), "XDG_CONFIG_HOME=" + config_.string()};
}

ChildProcess& PlayerFixture::startPlayer(const std::vector<std::string>& args,
                                         bool ownConnections) {
    // The new process starts before the assignment destroys the old one, so a player still running
    // overlaps with it unless stopPlayer() came first. The run number gives each start its own log
    // files.
    player_ =
        std::make_unique<ChildProcess>(playerCommand(args, ownConnections), playerEnvironment(),
                                       dir_ / ("player-" + std::to_string(++runs_)));
    // ADD_FAILURE marks the test as failed but does not leave it, so the caller still gets the
    // process.
    if (!player_->waitForOutput("playing at", std::chrono::seconds(10)))
        ADD_FAILURE() << "the player did not start playing:\n"
                      << player_->output() << player_->errors();
    return *player_;
}

int PlayerFixture::stopPlayer() {
    player_->signal(SIGINT);
    std::optional<int> status = player_->wait(std::chrono::seconds(10));
    EXPECT_TRUE(status.has_value()) << "the player did not end on SIGINT";
    // -1 means that the player was still running after 10 seconds; TearDown() then kills it.
    return status.value_or(-1);
}

PlayerFixture::NoteFrames PlayerFixture::playNote(int key, int velocity, double holdSeconds,
                                                  int offset) {
    const auto k = static_cast<std::uint8_t>(key);
    const long long on = sender_->send({0x90, k, static_cast<std::uint8_t>(velocity)}, offset);
    // send() returns only once the note-on is written, so the hold starts after that. The sleep
    // follows the wall clock and the note-off is scheduled some periods ahead, so the length in
    // frames is only roughly holdSeconds; the two answered frames are the exact times.
    std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
    return {on, sender_->send({0x80, k, 64})};
}

long long PlayerFixture::frames(double seconds) const {
    return std::llround(seconds * server_->sampleRate());
}

std::vector<float> PlayerFixture::heard(long long from, double seconds) {
    // Listens to the left channel only, and blocks until the whole range is recorded. At 48000 Hz,
    // 0.5 seconds from frame 10000 covers [10000, 34000).
    return recorder_->left(from, from + frames(seconds));
}

// Answers an index into x, not a frame time, so callers add the frame at which x begins. A sample
// equal to the threshold does not count, and -1 means none was louder.
long long firstAbove(const std::vector<float>& x, float threshold) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > threshold)
            return static_cast<long long>(i);
    return -1;
}

double brightness(const std::vector<float>& x) {
    // Compares the level of the steps between samples with the level of the samples, so fast
    // changes score higher whatever the volume. A constant signal gives 0, while 1, -1, 1, -1 has
    // steps of size 2 and gives 2. Empty or silent input answers 0 instead of dividing by zero.
    std::vector<float> d(x.size() > 1 ? x.size() - 1 : 0);
    for (std::size_t i = 0; i + 1 < x.size(); ++i)
        d[i] = x[i + 1] - x[i];
    double level = rms(x, 0, x.size());
    return level > 0.0 ? rms(d, 0, d.size()) / level : 0.0;
}

} // namespace quillora::test
