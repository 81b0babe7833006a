/*
 * Runs a private jackd with its dummy driver, sends it MIDI and records audio from it, with times
 * counted in the server's frames. DummyServer must have launched before the clients can connect.
 * MidiSender hands messages to its process callback through slots whose state goes from 0 (free)
 * to 1 (waiting) to 2 (sent) and back to 0. Recorder's callback fills buffers of fixed length
 * while readers wait on until_. send() returns the frame a message went out on, which a test can
 * use to choose the frames it asks of left() or right().
 */
#include "JackRig.h"

#include <jack/midiport.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace quillora::test {

namespace {

// Swallows JACK's messages: launch() probes a server that may not be up yet, and each failed
// attempt would otherwise print errors into the test's output.
void quiet(const char*) {}

// Test programs may run side by side: every server gets a name of its own.
std::string uniqueServerName() {
    // The process id separates programs and the counter separates servers within one: process 500
    // names its first two quillora-test-500-1 and quillora-test-500-2.
    static int counter = 0;
    return "quillora-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// JACK2 names client sockets by client name alone: ours carry the process id.
std::string uniqueClientName(const char* role) {
    return std::string("qtest-") + role + "-" + std::to_string(getpid());
}

} // namespace

// JackNoStartServer makes a missing server a plain failure, a null result, where JACK might
// otherwise start one itself. JackServerName makes the call read the extra last argument, so the
// client reaches the test's server and not the default one.
jack_client_t* openClient(const std::string& server, const char* name) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    return jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                            &status, server.c_str());
}

DummyServer::DummyServer(int sampleRate, int periodFrames, const std::filesystem::path& logDir)
    : name_(uniqueServerName()), rate_(sampleRate), period_(periodFrames), logDir_(logDir) {
    if (!launch())
        throw std::runtime_error("jackd did not start: " + process_->errors());
}

// A running process is not enough: the server counts as started once a probe client can connect.
// The wait ends after ten seconds, or sooner if jackd has exited. stop() calls this again under
// the same name_, and the log files then start afresh.
bool DummyServer::launch() {
    // -r: no realtime scheduling, which a test machine may not grant. -S and
    // a long -t: every period waits for the whole graph, so that a busy
    // machine delays periods instead of skipping clients (an xrun would drop
    // the period's MIDI or recording).
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/jackd", "-r", "-S", "-t", "1000", "-n", name_, "-d",
                                 "dummy", "-r", std::to_string(rate_), "-p",
                                 std::to_string(period_)},
        std::vector<std::string>{}, logDir_ / name_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end && process_->running()) {
        if (jack_client_t* probe = openClient(name_, uniqueClientName("probe").c_str())) {
            jack_client_close(probe);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

DummyServer::~DummyServer() {
    stop();
}

// Whether it ended on SIGTERM in time; else it is killed.
bool DummyServer::terminate() {
    process_->signal(SIGTERM);
    if (process_->wait(std::chrono::seconds(5)))
        return true;
    process_->signal(SIGKILL);
    process_->wait(std::chrono::seconds(5));
    return false;
}

// Does nothing once process_ has been reset, so the destructor may follow an explicit stop().
void DummyServer::stop() {
    if (!process_)
        return;
    // A killed server keeps its entry in JACK's registry of servers (a few
    // for the whole machine) until a server of the same name starts: one
    // more start, and a clean end, gives it back.
    if (!terminate() && launch())
        terminate();
    process_.reset();
    // Semaphores of clients that died with the server stay behind; the
    // server's unique name makes them ours alone.
    std::error_code error;
    // The error code keeps a missing /dev/shm from throwing; the loop then has no entries. The
    // underscores around the name matter: without them, server quillora-test-500-1 would also
    // match the files of quillora-test-500-12.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("jack_sem.", 0) == 0 && file.find("_" + name_ + "_") != std::string::npos)
            std::filesystem::remove(entry.path(), error);
    }
}

MidiSender::MidiSender(const std::string& server, bool physical) {
    client_ = openClient(server, uniqueClientName("midi").c_str());
    if (client_ == nullptr)
        throw std::runtime_error("no test server " + server);
    // With physical set, the port carries the flags of a hardware input device, so programs that
    // look for physical MIDI sources find it.
    unsigned long flags =
        JackPortIsOutput | (physical ? JackPortIsPhysical | JackPortIsTerminal : 0);
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, flags, 0);
    // The port and the callback must be in place before jack_activate, since periods may run from
    // then on and process() uses both port_ and client_.
    jack_set_process_callback(client_, process, this);
    jack_activate(client_);
}

// Deactivating first ends the callbacks, which hold a pointer to this object.
MidiSender::~MidiSender() {
    jack_deactivate(client_);
    jack_client_close(client_);
}

std::string MidiSender::port() const {
    return jack_port_name(port_);
}

// Runs once a period on JACK's thread. With a period of 256 starting at frame 1024, a message for
// frame 1100 is written at offset 76, one for 1300 stays for a later period, and one for 900 is
// late and goes out at offset 0 with sentAt 1024.
int MidiSender::process(jack_nframes_t frames, void* self) {
    auto& s = *static_cast<MidiSender*>(self);
    void* buffer = jack_port_get_buffer(s.port_, frames);
    // JACK does not empty an output port's MIDI buffer, so without this old events could be sent
    // again.
    jack_midi_clear_buffer(buffer);
    const long long start = jack_last_frame_time(s.client_);
    for (Slot& slot : s.slots_) {
        if (slot.state.load(std::memory_order_acquire) != 1 || slot.frame >= start + frames)
            continue;
        const long long at = slot.frame > start ? slot.frame : start;
        jack_midi_event_write(buffer, static_cast<jack_nframes_t>(at - start), slot.bytes,
                              slot.size);
        // Written before state becomes 2: the release here and the acquire in sendTogether() make
        // sentAt visible to the waiting sender.
        slot.sentAt = at;
        slot.state.store(2, std::memory_order_release);
    }
    // The length is stored before the start, because sendTogether() takes a start of 0 or more as
    // the sign that both are known.
    s.cycleFrames_.store(static_cast<int>(frames));
    s.cycleStart_.store(start);
    return 0;
}

long long MidiSender::send(std::vector<std::uint8_t> bytes, int offset, int periodsAhead) {
    return sendTogether({std::move(bytes)}, offset, periodsAhead);
}

// Gives all messages one target frame, blocks until they are sent and returns the frame of the
// last. With the latest period at 1024, 256 frames long, periodsAhead 2 and offset 10, the target
// is 1024 + 512 + 10 = 1546. The result is later if that period was missed.
long long MidiSender::sendTogether(const std::vector<std::vector<std::uint8_t>>& messages,
                                   int offset, int periodsAhead) {
    while (cycleStart_.load() < 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const long long frame =
        cycleStart_.load() + static_cast<long long>(periodsAhead) * cycleFrames_.load() + offset;
    // Slots are taken in the order process() walks them, so the messages go out in the order of
    // the list.
    std::vector<Slot*> taken;
    for (Slot& slot : slots_)
        if (taken.size() < messages.size() && slot.state.load() == 0)
            taken.push_back(&slot);
    if (taken.size() < messages.size())
        throw std::logic_error("MidiSender: not enough free slots");
    for (std::size_t m = 0; m < messages.size(); ++m) {
        const std::vector<std::uint8_t>& bytes = messages[m];
        // A slot is still in state 0 here, so a throw leaves it free and nothing of the list is
        // sent.
        if (bytes.empty() || bytes.size() > 3)
            throw std::logic_error("MidiSender: a message of a bad size");
        Slot* slot = taken[m];
        slot->frame = frame;
        slot->size = bytes.size();
        for (std::size_t i = 0; i < bytes.size(); ++i)
            slot->bytes[i] = bytes[i];
    }
    // Published together, so that one period takes them all.
    for (Slot* slot : taken)
        slot->state.store(1, std::memory_order_release);
    // One deadline covers the whole list, not each message.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    long long at = 0;
    for (Slot* slot : taken) {
        while (slot->state.load(std::memory_order_acquire) != 2) {
            if (std::chrono::steady_clock::now() > end)
                throw std::runtime_error("MidiSender: the server ran no period");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        at = slot->sentAt;
        // Freed only after sentAt has been read, since the next send may take the slot over.
        slot->state.store(0);
    }
    return at;
}

Recorder::Recorder(const std::string& server, double seconds) {
    client_ = openClient(server, uniqueClientName("rec").c_str());
    if (client_ == nullptr)
        throw std::runtime_error("no test server " + server);
    // The buffers get their full size before activation, so the callback never allocates: 2
    // seconds at 48000 Hz make 96000 frames a channel.
    const auto frames = static_cast<std::size_t>(seconds * jack_get_sample_rate(client_));
    left_.assign(frames, 0.0f);
    right_.assign(frames, 0.0f);
    inLeft_ = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inRight_ = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, process, this);
    jack_activate(client_);
}

Recorder::~Recorder() {
    jack_deactivate(client_);
    jack_client_close(client_);
}

std::string Recorder::leftPort() const {
    return jack_port_name(inLeft_);
}

std::string Recorder::rightPort() const {
    return jack_port_name(inRight_);
}

int Recorder::process(jack_nframes_t frames, void* self) {
    auto& r = *static_cast<Recorder*>(self);
    const long long start = jack_last_frame_time(r.client_);
    // The first period fixes frame zero of the recording. If it starts at 1024, the period at 1280
    // is stored from index 256 on, and a period that was skipped leaves its zeros in place.
    if (r.first_.load() < 0)
        r.first_.store(start);
    const long long at = start - r.first_.load();
    const auto* l = static_cast<const float*>(jack_port_get_buffer(r.inLeft_, frames));
    const auto* rr = static_cast<const float*>(jack_port_get_buffer(r.inRight_, frames));
    for (jack_nframes_t i = 0; i < frames; ++i) {
        const long long k = at + i;
        if (k >= 0 && k < static_cast<long long>(r.left_.size())) {
            r.left_[static_cast<std::size_t>(k)] = l[i];
            r.right_[static_cast<std::size_t>(k)] = rr[i];
        }
    }
    // Moves on even when the buffers are full, and only after the samples are written, so a reader
    // that sees it finds them there.
    r.until_.store(start + frames);
    return 0;
}

// Returns the frames from `from` up to but not including `to`, waiting until they are recorded.
// With first_ at 1024, 1100 to 1200 gives the 100 samples at indices 76 to 175. A range past the
// end of the buffers throws too, but only after the server has reached `to`.
std::vector<float> Recorder::slice(const std::vector<float>& channel, long long from,
                                   long long to) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (until_.load() < to) {
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("Recorder: the server stopped before the recording ended");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long long first = first_.load();
    if (from < first || to - first > static_cast<long long>(channel.size()))
        throw std::logic_error("Recorder: frames outside the recording");
    return {channel.begin() + (from - first), channel.begin() + (to - first)};
}

std::vector<float> Recorder::left(long long from, long long to) {
    return slice(left_, from, to);
}

std::vector<float> Recorder::right(long long from, long long to) {
    return slice(right_, from, to);
}

// An unknown port and a port without connections both give an empty list. JACK returns null for no
// connections, and otherwise a null-terminated array that the caller must release with jack_free;
// the names are copied out before that.
std::vector<std::string> connections(jack_client_t* client, const std::string& port) {
    std::vector<std::string> names;
    jack_port_t* p = jack_port_by_name(client, port.c_str());
    if (p == nullptr)
        return names;
    const char** list = jack_port_get_all_connections(client, p);
    for (const char** c = list; c != nullptr && *c != nullptr; ++c)
        names.emplace_back(*c);
    if (list != nullptr)
        jack_free(list);
    return names;
}

} // namespace quillora::test
