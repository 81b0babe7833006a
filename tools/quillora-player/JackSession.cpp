/*
 * Connects the player to a JACK server and renders in JACK's process callback. The constructor
 * opens the client, registers its ports and notes the starting format; activate stores the
 * performer and starts the callbacks, and deactivate ends its use. A new format is recorded under
 * formatLock_ and closes gate_, after which process writes silence until followFormatChange has
 * applied the format and opened the gate. A shutdown is only noted, in reason_ and serverGone_,
 * for deactivate and callers to read.
 */
#include "JackSession.h"

#include <jack/midiport.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace quillora::player {

namespace {

// libjack prints its own complaints (a missing server socket, ...) on stderr;
// the player says what matters in one line of its own.
void quiet(const char*) {}

std::string noServerMessage() {
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    if (named == nullptr || *named == '\0' || std::strcmp(named, "default") == 0)
        return "no JACK server is running: start one (jackd from the jackd2 package, or "
               "PipeWire's JACK service from pipewire-jack) and run quillora again";
    const std::string name = named;
    return "no JACK server named \"" + name +
           "\" (from JACK_DEFAULT_SERVER) is running: start it (jackd -n " + name +
           " from the jackd2 package), or unset JACK_DEFAULT_SERVER to use the default server";
}

// Owns the array from jack_get_ports, which has to be freed with jack_free, and releases it even
// when copying a name throws. The array is null when no port matches.
struct PortList {
    const char** names;
    ~PortList() {
        if (names != nullptr)
            jack_free(names);
    }
};

} // namespace

JackSession::JackSession(const char* clientName) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    client_ = jack_client_open(clientName, JackNoStartServer, &status);
    if (client_ == nullptr) {
        if (status & JackServerFailed)
            throw std::runtime_error(noServerMessage());
        char reason[80];
        std::snprintf(reason, sizeof(reason), "the JACK server refused the client (status 0x%x)",
                      static_cast<unsigned>(status));
        throw std::runtime_error(reason);
    }
    midiIn_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    left_ = jack_port_register(client_, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    right_ = jack_port_register(client_, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (midiIn_ == nullptr || left_ == nullptr || right_ == nullptr) {
        // A constructor that throws gets no destructor call, so the client is closed here by hand;
        // that also drops the ports that did register.
        jack_client_close(client_);
        throw std::runtime_error("the JACK server refused the client's ports");
    }
    rate_ = jack_get_sample_rate(client_);
    frames_ = static_cast<int>(jack_get_buffer_size(client_));
    jack_on_info_shutdown(client_, shutDown, this);
}

JackSession::~JackSession() {
    deactivate();
    jack_client_close(client_);
}

void JackSession::activate(LivePerformer& performer) {
    // Set before jack_activate, since process may run on JACK's thread as soon as that call takes
    // effect. The callbacks too must be registered while the client is inactive.
    performer_ = &performer;
    jack_set_process_callback(client_, process, this);
    jack_set_buffer_size_callback(client_, bufferSizeChanged, this);
    jack_set_sample_rate_callback(client_, sampleRateChanged, this);
    if (jack_activate(client_) != 0)
        throw std::runtime_error("the JACK server would not run the client");
    // Set only after success, so that deactivate does nothing for a client that never ran.
    active_ = true;
}

void JackSession::deactivate() {
    if (!active_)
        return;
    // A server that went away cannot deactivate us, and its process thread
    // may still be in a period: the gate stops renders either way, and its
    // handover shows the performer free to the thread that drops it.
    gate_.close();
    // Has to follow close: the closed gate refuses new periods, and the wait then lets one already
    // inside finish.
    gate_.awaitIdle();
    if (!serverGone_.load())
        jack_deactivate(client_);
    active_ = false;
}

// One period on JACK's process thread. The output buffers are not cleared beforehand, so a closed
// gate must still write zeros. Between enter and leave the performer is in use, and deactivate and
// followFormatChange wait for that to end.
int JackSession::process(jack_nframes_t frames, void* self) {
    auto& s = *static_cast<JackSession*>(self);
    auto* left = static_cast<float*>(jack_port_get_buffer(s.left_, frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(s.right_, frames));
    if (!s.gate_.enter()) {
        std::memset(left, 0, frames * sizeof(float));
        std::memset(right, 0, frames * sizeof(float));
        return 0;
    }
    // beginPeriod empties the performer's list, so it has to come before the JACK events are
    // added. Their times are frame offsets within this period.
    void* midi = jack_port_get_buffer(s.midiIn_, frames);
    s.performer_->beginPeriod();
    const jack_nframes_t count = jack_midi_get_event_count(midi);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, midi, i) == 0)
            s.performer_->add(event.time, event.buffer, event.size);
    }
    s.performer_->render(left, right, static_cast<int>(frames));
    s.gate_.leave();
    return 0;
}

int JackSession::bufferSizeChanged(jack_nframes_t frames, void* self) {
    auto& s = *static_cast<JackSession*>(self);
    s.formatChanged(0.0, static_cast<int>(frames));
    return 0;
}

int JackSession::sampleRateChanged(jack_nframes_t rate, void* self) {
    auto& s = *static_cast<JackSession*>(self);
    s.formatChanged(rate, 0);
    return 0;
}

// The plug-in takes suspend, the new values and resume on its UI thread
// only: the main thread applies them, and renders stay silent until then.
void JackSession::formatChanged(double rate, int frames) {
    const std::lock_guard<std::mutex> lock(formatLock_);
    // A zero keeps the last value: at 48000 Hz and 256 frames, the call (0.0, 512) becomes 48000
    // and 512.
    rate = rate > 0.0 ? rate : rate_;
    frames = frames > 0 ? frames : frames_;
    // A repeated announcement returns before the gate closes, so it causes no silence.
    if (rate == rate_ && frames == frames_)
        return;
    // Two changes that arrive before the main thread looks merge here into a single apply with the
    // newest values.
    rate_ = rate;
    frames_ = frames;
    formatPending_ = true;
    gate_.close();
}

bool JackSession::followFormatChange(const FormatChange& apply) {
    // Held throughout, so that a newer announcement waits and closes the
    // gate again after this one has opened it.
    const std::lock_guard<std::mutex> lock(formatLock_);
    if (!formatPending_)
        return false;
    gate_.awaitIdle();
    // If apply throws, formatPending_ stays true and the gate stays closed, so the next call tries
    // again.
    apply(rate_, frames_);
    formatPending_ = false;
    gate_.open();
    return true;
}

void JackSession::shutDown(jack_status_t, const char* reason, void* self) {
    auto& s = *static_cast<JackSession*>(self);
    // Written as a signal handler must be: copy, then publish.
    std::size_t n = 0;
    // The n + 1 keeps a byte for the terminator: of a longer reason the first 255 characters are
    // kept. A null reason gives an empty text.
    for (; reason != nullptr && reason[n] != '\0' && n + 1 < sizeof(s.reason_); ++n)
        s.reason_[n] = reason[n];
    s.reason_[n] = '\0';
    // Stored last, so a thread that sees true also sees the finished reason_.
    s.serverGone_.store(true);
}

std::string JackSession::serverGoneReason() const {
    return serverGone_.load() ? std::string(reason_) : std::string();
}

std::vector<std::string> JackSession::ports(const char* type, unsigned long flags) const {
    // The null pattern matches every name; of the flags, a port must have each one set.
    PortList list{jack_get_ports(client_, nullptr, type, flags)};
    std::vector<std::string> names;
    for (const char** p = list.names; p != nullptr && *p != nullptr; ++p)
        names.emplace_back(*p);
    return names;
}

// A connection that fails becomes a warning, so the remaining ports are still tried and the player
// can start.
std::vector<std::string> JackSession::connectPhysical() {
    std::vector<std::string> warnings;
    // Directions are as JACK sees them: a MIDI source is an output port and a playback device an
    // input port.
    const std::string midi = jack_port_name(midiIn_);
    for (const std::string& source :
         ports(JACK_DEFAULT_MIDI_TYPE, JackPortIsPhysical | JackPortIsOutput))
        if (jack_connect(client_, source.c_str(), midi.c_str()) != 0)
            warnings.push_back("could not connect " + source + " to " + midi);
    std::vector<std::string> playback =
        ports(JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    if (playback.empty()) {
        warnings.push_back("no physical playback port to connect to");
        return warnings;
    }
    // The list is not empty here. A single port stays alone and takes both channels, while eight
    // are cut to the first two.
    playback.resize(playback.size() < 2 ? 1 : 2);
    try {
        connectAudioTo(playback);
    } catch (const std::runtime_error& e) {
        warnings.push_back(e.what());
    }
    return warnings;
}

bool JackSession::midiInputConnected() const {
    return jack_port_connected(midiIn_) > 0;
}

void JackSession::connectMidiFrom(const std::string& port) {
    if (jack_connect(client_, port.c_str(), jack_port_name(midiIn_)) != 0)
        throw std::runtime_error("could not take MIDI from " + port + " (see --list-ports)");
}

// With one target both outputs go to it and JACK mixes them; with more, left goes to the first,
// right to the second, and further ones are ignored. An empty list connects nothing. If the right
// side fails, the left one stays connected.
void JackSession::connectAudioTo(const std::vector<std::string>& targets) {
    for (std::size_t i = 0; i < 2 && !targets.empty(); ++i) {
        const std::string& target = targets[targets.size() == 1 ? 0 : i];
        jack_port_t* from = i == 0 ? left_ : right_;
        if (jack_connect(client_, jack_port_name(from), target.c_str()) != 0)
            throw std::runtime_error("could not send the sound to " + target +
                                     " (see --list-ports)");
    }
}

std::string JackSession::describePorts() const {
    std::string text = "MIDI sources (--midi-in; physical ones are connected on start):\n";
    auto add = [&](const char* type, unsigned long direction) {
        const std::vector<std::string> physical = ports(type, direction | JackPortIsPhysical);
        const std::string own = clientName() + ":";
        std::size_t shown = 0;
        for (const std::string& name : ports(type, direction)) {
            // Tests for a prefix. The colon in own matters: a client "player" skips
            // "player:midi_in" but still lists "player2:out".
            if (name.rfind(own, 0) == 0)
                continue;
            bool isPhysical = false;
            for (const std::string& p : physical)
                isPhysical = isPhysical || p == name;
            text += "  " + name + (isPhysical ? "  (physical)\n" : "\n");
            ++shown;
        }
        if (shown == 0)
            text += "  (none)\n";
    };
    add(JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    text += "Audio destinations (--audio-out; the first two physical ones are connected on "
            "start):\n";
    add(JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
    return text;
}

} // namespace quillora::player
