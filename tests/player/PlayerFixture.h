// One player test's world: a dummy JACK server, the MIDI sender and the
// recorder on it, a configuration folder of its own, and the built player
// started as a user starts it. Measurements of what the recorder heard.
#pragma once

#include "ChildProcess.h"
#include "JackRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace quillora::test {

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // (Re)starts the server; the sender and recorder join it.
    void startServer(int sampleRate = 48000, int periodFrames = 256, bool physicalMidi = false);
    void stopServer();
    // The command line and environment of a player run by the tests.
    std::vector<std::string> playerCommand(const std::vector<std::string>& args,
                                           bool ownConnections) const;
    std::vector<std::string> playerEnvironment() const;
    // The player with `args`, connected to the sender and the recorder
    // unless `args` say otherwise; waits until it plays.
    ChildProcess& startPlayer(const std::vector<std::string>& args = {},
                              bool ownConnections = true);
    // SIGINT, as Ctrl-C sends it; answers the exit status.
    int stopPlayer();

    // Plays `key` for at least `holdSeconds`; answers the frames the note-on
    // and the note-off went out at.
    struct NoteFrames {
        long long on, off;
    };
    NoteFrames playNote(int key, int velocity, double holdSeconds, int offset = 100);
    long long frames(double seconds) const;
    std::vector<float> heard(long long from, double seconds);

    // JACK2 names client sockets by client name alone, so clients of two
    // servers must differ in name: test programs may run side by side.
    std::string clientName_ = "Quillora-" + std::to_string(getpid());
    std::string port(const char* name) const { return clientName_ + ":" + name; }
    std::filesystem::path dir_;    // this test's scratch folder
    std::filesystem::path config_; // XDG_CONFIG_HOME of the player
    std::unique_ptr<DummyServer> server_;
    std::unique_ptr<MidiSender> sender_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<ChildProcess> player_;
    int runs_ = 0;
    bool withWindow_ = false; // the window tests' players open one
};

// Index of the first sample whose magnitude exceeds `threshold`, or -1.
long long firstAbove(const std::vector<float>& x, float threshold);
// High-frequency share of a tone: RMS of the first difference over RMS.
double brightness(const std::vector<float>& x);

} // namespace quillora::test
