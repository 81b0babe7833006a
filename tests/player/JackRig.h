// The tests' JACK side: a dummy-driver server of their own under a unique
// name (started and stopped by its process id), a client that sends MIDI at
// chosen frames, and a client that records two audio inputs with the frame
// time of every sample. Sender and recorder are separate clients so that the
// graph runs sender, player, recorder in one period, with no feedback loop.
#pragma once

#include "ChildProcess.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillora::test {

class DummyServer {
public:
    // Starts `jackd -d dummy` and waits until it takes clients.
    DummyServer(int sampleRate, int periodFrames, const std::filesystem::path& logDir);
    ~DummyServer();
    const std::string& name() const { return name_; }
    std::string environment() const { return "JACK_DEFAULT_SERVER=" + name_; }
    int sampleRate() const { return rate_; }
    int periodFrames() const { return period_; }
    // Ends the server (SIGTERM, then SIGKILL if it will not go).
    void stop();
    bool running() { return process_ && process_->running(); }

private:
    bool launch();
    bool terminate();

    std::string name_;
    int rate_, period_;
    std::filesystem::path logDir_;
    std::unique_ptr<ChildProcess> process_;
};

// Opens a client on a named server without starting one; null when none runs.
jack_client_t* openClient(const std::string& server, const char* name);

class MidiSender {
public:
    // A physical port looks to other clients like a hardware MIDI input.
    MidiSender(const std::string& server, bool physical = false);
    ~MidiSender();
    std::string port() const;
    jack_client_t* client() const { return client_; }

    // Sends one message `periodsAhead` periods from now, `offset` frames
    // into its period, and answers the frame time it was written at once
    // it has been.
    long long send(std::vector<std::uint8_t> bytes, int offset = 0, int periodsAhead = 3);
    // Several messages at one frame (a chord), as send does one.
    long long sendTogether(const std::vector<std::vector<std::uint8_t>>& messages, int offset = 0,
                           int periodsAhead = 3);
    long long now() const { return static_cast<long long>(jack_frame_time(client_)); }

private:
    static int process(jack_nframes_t frames, void* self);
    struct Slot {
        std::atomic<int> state{0}; // 0 free, 1 waiting, 2 sent
        long long frame = 0;
        std::uint8_t bytes[3] = {};
        std::size_t size = 0;
        long long sentAt = 0;
    };
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::array<Slot, 16> slots_;
    std::atomic<long long> cycleStart_{-1};
    std::atomic<int> cycleFrames_{0};
};

class Recorder {
public:
    explicit Recorder(const std::string& server, double seconds = 40.0);
    ~Recorder();
    std::string leftPort() const;
    std::string rightPort() const;
    jack_client_t* client() const { return client_; }

    // Samples of frame times [from, to), waiting until they are recorded.
    std::vector<float> left(long long from, long long to);
    std::vector<float> right(long long from, long long to);

private:
    static int process(jack_nframes_t frames, void* self);
    std::vector<float> slice(const std::vector<float>& channel, long long from, long long to);

    jack_client_t* client_ = nullptr;
    jack_port_t* inLeft_ = nullptr;
    jack_port_t* inRight_ = nullptr;
    std::vector<float> left_, right_;
    std::atomic<long long> first_{-1};
    std::atomic<long long> until_{-1};
};

// Every port connected to `port`.
std::vector<std::string> connections(jack_client_t* client, const std::string& port);

} // namespace quillora::test
