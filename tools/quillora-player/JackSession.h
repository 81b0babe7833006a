// The player's JACK client: opens it without ever starting a server, owns
// its MIDI input and two audio outputs, runs the process callback (which
// hands the period to the LivePerformer), notes changes of sample rate and
// period on JACK's notification thread for the owner's main thread to apply,
// connects and lists ports, and notes a server that goes away. Calls only
// libjack and the performer.
#pragma once

#include "LivePerformer.h"
#include "RenderGate.h"

#include <jack/jack.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillora::player {

class JackSession {
public:
    // Throws std::runtime_error with the one line the user should see (which
    // names the server when JACK_DEFAULT_SERVER does).
    explicit JackSession(const char* clientName);
    ~JackSession();
    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    double sampleRate() const { return jack_get_sample_rate(client_); }
    int periodFrames() const { return static_cast<int>(jack_get_buffer_size(client_)); }
    std::string clientName() const { return jack_get_client_name(client_); }

    void activate(LivePerformer& performer);
    // Stops the process callback, also after the server went away; the
    // performer is free after it.
    void deactivate();

    // Main thread. When JACK has announced a rate or period that differs
    // from the last one applied, calls `apply` with it while no render runs,
    // and answers true. From the announcement until then, every period is
    // silent.
    using FormatChange = std::function<void(double sampleRate, int periodFrames)>;
    bool followFormatChange(const FormatChange& apply);

    // Physical ports: every MIDI source into our input, the first two
    // playback ports from our outputs. Returns warnings, one per line.
    std::vector<std::string> connectPhysical();
    // Named ports; throws std::runtime_error naming the port that failed.
    void connectMidiFrom(const std::string& port);
    void connectAudioTo(const std::vector<std::string>& ports);
    bool midiInputConnected() const;
    // The ports the options can name, as lines of text.
    std::string describePorts() const;

    // Set (from any thread) once the server has shut the client down.
    bool serverGone() const { return serverGone_.load(); }
    std::string serverGoneReason() const;

private:
    static int process(jack_nframes_t frames, void* self);
    static int bufferSizeChanged(jack_nframes_t frames, void* self);
    static int sampleRateChanged(jack_nframes_t rate, void* self);
    static void shutDown(jack_status_t, const char* reason, void* self);
    // A new rate or period (the other one 0: unchanged).
    void formatChanged(double rate, int frames);
    std::vector<std::string> ports(const char* type, unsigned long flags) const;

    jack_client_t* client_ = nullptr;
    jack_port_t* midiIn_ = nullptr;
    jack_port_t* left_ = nullptr;
    jack_port_t* right_ = nullptr;
    LivePerformer* performer_ = nullptr;
    RenderGate gate_;
    std::mutex formatLock_; // the notification thread against the main thread
    double rate_ = 0.0;     // the format last announced, under formatLock_
    int frames_ = 0;
    bool formatPending_ = false;
    bool active_ = false;
    std::atomic<bool> serverGone_{false};
    char reason_[256] = {}; // written once, before serverGone_ is set
};

} // namespace quillora::player
