/*
 * Plays the host for one plug-in instance, at the test's pace and on its thread. Input waits in
 * pending_ until run() writes it into the control port, runs the block, delivers the worker's
 * answers and reads the notify port into notices_ and atoms_. Work the plug-in schedules stays in
 * requests_ until runWorker(), and the answers to it wait in responses_ for the next run(), so a
 * full round trip is run, runWorker, run. Saving and restoring through lilv reaches the same
 * parameter array that the plug-in's ports are connected to.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/presets/presets.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace quillora::test {

// ---- the world ----

Lv2World& Lv2World::get() {
    // Built at the first call. If the constructor throws, the static stays uninitialised and the
    // next call tries again.
    static Lv2World world;
    return world;
}

Lv2World::Lv2World() : world_(lilv_world_new()) {
    // The trailing slash matters: relative URIs in the bundle's manifest resolve against this URI,
    // and without it they would resolve against the parent directory.
    LilvNode* bundle = lilv_new_file_uri(world_, nullptr, QUILLORA_LV2_BUNDLE "/");
    lilv_world_load_specifications(world_);
    lilv_world_load_plugin_classes(world_);
    lilv_world_load_bundle(world_, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(world_, lv2::kPluginUri);
    // The plug-in belongs to the world, so only the URI node used for the lookup is freed.
    plugin_ = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    if (plugin_ == nullptr)
        throw std::runtime_error("the bundle " QUILLORA_LV2_BUNDLE " holds no Quillora");
}

std::vector<std::string> Lv2World::presetUris() {
    LilvNode* presetClass = lilv_new_uri(world_, LV2_PRESETS__Preset);
    LilvNodes* presets = lilv_plugin_get_related(plugin_, presetClass);
    std::vector<std::string> uris;
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* preset = lilv_nodes_get(presets, i);
        // Reads the files the preset points to with rdfs:seeAlso, so that label() can also find
        // what is written only there.
        lilv_world_load_resource(world_, preset);
        uris.emplace_back(lilv_node_as_uri(preset));
    }
    lilv_nodes_free(presets);
    lilv_node_free(presetClass);
    // Sorted, so the order doesn't depend on how lilv keeps its nodes.
    std::sort(uris.begin(), uris.end());
    return uris;
}

std::string Lv2World::label(const std::string& uri) {
    LilvNode* subject = lilv_new_uri(world_, uri.c_str());
    LilvNode* predicate = lilv_new_uri(world_, "http://www.w3.org/2000/01/rdf-schema#label");
    LilvNode* label = lilv_world_get(world_, subject, predicate, nullptr);
    // Without a label lilv returns null and the text is empty; lilv_node_free accepts that null.
    // The string is copied before its node goes.
    std::string text = label != nullptr ? lilv_node_as_string(label) : "";
    lilv_node_free(label);
    lilv_node_free(predicate);
    lilv_node_free(subject);
    return text;
}

// ---- one instance ----

Lv2Instance::Lv2Instance(double sampleRate, bool offerWorker)
    : urids_(*Lv2World::get().urids().map()) {
    Lv2World& w = Lv2World::get();
    // The callbacks are static functions, so each handle carries `this` to lead them back to the
    // instance. The features point at members of this object, which therefore must not move while
    // the plug-in lives.
    schedule_ = {this, &Lv2Instance::schedule};
    log_ = {this, &Lv2Instance::logPrintf, &Lv2Instance::logVprintf};
    mapFeature_ = {LV2_URID__map, w.urids().map()};
    scheduleFeature_ = {LV2_WORKER__schedule, &schedule_};
    logFeature_ = {LV2_LOG__log, &log_};
    features_ = {&mapFeature_, &logFeature_};
    if (offerWorker)
        features_.push_back(&scheduleFeature_);
    // LV2 feature lists end with a null pointer. The same list serves instantiation, saving and
    // restoring.
    features_.push_back(nullptr);

    instance_ = lilv_plugin_instantiate(w.plugin(), sampleRate, features_.data());
    if (instance_ == nullptr)
        throw std::runtime_error("Quillora did not instantiate");
    // Followed only when a request or an answer is queued, so an instance that never schedules
    // work never touches it.
    worker_ = static_cast<const LV2_Worker_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_WORKER__interface));

    // Each port starts at its default, as hosts start them.
    std::vector<float> defaults(lilv_plugin_get_num_ports(w.plugin()));
    // lilv fills one entry for every port of the plug-in, so the array is indexed by port number:
    // parameter i sits at kFirstParameterPort + i.
    lilv_plugin_get_port_ranges_float(w.plugin(), nullptr, nullptr, defaults.data());
    for (int i = 0; i < kNumParameters; ++i)
        parameters_[static_cast<std::size_t>(i)] =
            defaults[static_cast<std::size_t>(lv2::kFirstParameterPort + i)];

    // These buffers and the parameters are fixed arrays, so one connection lasts for the
    // instance's life. The audio outputs are connected in run() instead.
    lilv_instance_connect_port(instance_, lv2::kControlPort, control_.data());
    lilv_instance_connect_port(instance_, lv2::kNotifyPort, notify_.data());
    for (int i = 0; i < kNumParameters; ++i)
        lilv_instance_connect_port(instance_,
                                   static_cast<std::uint32_t>(lv2::kFirstParameterPort + i),
                                   &parameters_[static_cast<std::size_t>(i)]);
    lilv_instance_activate(instance_);
}

Lv2Instance::~Lv2Instance() {
    lilv_instance_deactivate(instance_);
    lilv_instance_free(instance_);
}

// Queues a MIDI atom for the next run(): an 8-byte header and a body of three bytes, 11 in all.
// The body has that size for two-byte messages too, so a program change ends in data2's zero.
void Lv2Instance::midi(int frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    std::vector<std::uint8_t> atom(sizeof(LV2_Atom) + 3);
    const LV2_Atom header{3, urids_.midiEvent};
    std::memcpy(atom.data(), &header, sizeof header);
    atom[sizeof(LV2_Atom)] = status;
    atom[sizeof(LV2_Atom) + 1] = data1;
    atom[sizeof(LV2_Atom) + 2] = data2;
    pending_.push_back({frame, std::move(atom)});
}

void Lv2Instance::send(const lv2::MessageBuffer& message, int frame) {
    sendRaw(message.atom(), frame);
}

// Copies the header and the atom->size bytes after it, so the caller may drop its message at once.
// Those bytes must directly follow the header in memory.
void Lv2Instance::sendRaw(const LV2_Atom* atom, int frame) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(atom);
    pending_.push_back(
        {frame, std::vector<std::uint8_t>(bytes, bytes + sizeof(LV2_Atom) + atom->size)});
}

// Frames of queued events count from the start of this block. The sort is stable, so events on the
// same frame reach the plug-in in the order the test queued them.
void Lv2Instance::run(int frames, Rendered* into) {
    // The control port's sequence, in time order.
    std::stable_sort(
        pending_.begin(), pending_.end(),
        [](const PendingEvent& a, const PendingEvent& b) { return a.frame < b.frame; });
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(control_.data());
    // An empty sequence already counts its 8-byte body header; appending an event raises this
    // size. Unit 0 below means that times are in frames.
    sequence->atom = {sizeof(LV2_Atom_Sequence_Body), urids_.atomSequence};
    sequence->body = {0, 0};
    for (const PendingEvent& p : pending_) {
        // An event is a 64-bit time followed by the atom. A MIDI message makes 8 + 11 = 19 bytes,
        // and the append pads that to 24 so that the next event starts on an 8-byte boundary.
        std::vector<std::uint8_t> event(sizeof(std::int64_t) + p.atom.size());
        const std::int64_t time = p.frame;
        std::memcpy(event.data(), &time, sizeof time);
        std::memcpy(event.data() + sizeof time, p.atom.data(), p.atom.size());
        if (lv2_atom_sequence_append_event(
                sequence, static_cast<std::uint32_t>(control_.size() - sizeof(LV2_Atom)),
                reinterpret_cast<const LV2_Atom_Event*>(event.data())) == nullptr)
            throw std::runtime_error("the test's control sequence is full");
    }
    pending_.clear();
    // The host offers the whole notify buffer.
    auto* out = reinterpret_cast<LV2_Atom*>(notify_.data());
    *out = {static_cast<std::uint32_t>(notify_.size() - sizeof(LV2_Atom)), urids_.atomSequence};

    left_.assign(static_cast<std::size_t>(frames), 0.0f);
    right_.assign(static_cast<std::size_t>(frames), 0.0f);
    // Connected anew for each block, because assign() may move the vectors' storage when a block
    // is longer than those before.
    lilv_instance_connect_port(instance_, lv2::kLeftPort, left_.data());
    lilv_instance_connect_port(instance_, lv2::kRightPort, right_.data());
    if (aroundAudio != nullptr)
        aroundAudio(true);
    lilv_instance_run(instance_, static_cast<std::uint32_t>(frames));
    for (const std::vector<std::uint8_t>& answer : responses_)
        worker_->work_response(lilv_instance_get_handle(instance_),
                               static_cast<std::uint32_t>(answer.size()), answer.data());
    if (aroundAudio != nullptr)
        aroundAudio(false);
    // Cleared after aroundAudio(false), so that freeing the answers doesn't count as the plug-in's
    // work on the audio thread.
    responses_.clear();
    readNotify();
    if (into != nullptr) {
        into->left.insert(into->left.end(), left_.begin(), left_.end());
        into->right.insert(into->right.end(), right_.begin(), right_.end());
    }
}

// Keeps each event twice: as raw bytes in atoms_ and decoded in notices_. Both are copies because
// the next run() overwrites the buffer.
void Lv2Instance::readNotify() {
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(notify_.data());
    LV2_ATOM_SEQUENCE_FOREACH(sequence, event) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&event->body);
        atoms_.emplace_back(raw, raw + sizeof(LV2_Atom) + event->body.size);
        const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event->body);
        Notice n;
        if (event->body.type == urids_.atomObject && object->body.otype == urids_.stateChanged) {
            n.stateChanged = true;
            notices_.push_back(n);
            continue;
        }
        // Atoms other than state:StateChanged all give a notice, with whatever type readMessage()
        // reports.
        const lv2::Message m = lv2::readMessage(
            urids_, &event->body, static_cast<std::uint32_t>(sizeof(LV2_Atom) + event->body.size));
        n.type = m.type;
        n.number = m.number;
        n.command = m.command;
        n.count = m.count;
        n.outcome = m.outcome;
        n.values.assign(m.values.begin(), m.values.end());
        for (int i = 0; i < m.nameCount; ++i)
            n.names.emplace_back(m.names[static_cast<std::size_t>(i)]);
        notices_.push_back(std::move(n));
    }
}

// Works through the requests in the order they were scheduled. The count is reset only after the
// last one, so no slot is reused while work() reads it.
void Lv2Instance::runWorker() {
    for (std::size_t i = 0; i < requestCount_; ++i)
        worker_->work(lilv_instance_get_handle(instance_), &Lv2Instance::respond, this,
                      requests_[i].size, requests_[i].bytes.data());
    requestCount_ = 0;
}

LV2_Worker_Status Lv2Instance::schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size,
                                        const void* data) {
    auto* self = static_cast<Lv2Instance*>(handle);
    // All slots have the same size, so the first stands for each. A 17th request before
    // runWorker(), or one of 4097 bytes, is refused and nothing of it is stored.
    if (self->requestCount_ == self->requests_.size() || size > self->requests_[0].bytes.size())
        return LV2_WORKER_ERR_NO_SPACE;
    Request& r = self->requests_[self->requestCount_++];
    r.size = size;
    std::memcpy(r.bytes.data(), data, size);
    return LV2_WORKER_SUCCESS;
}

LV2_Worker_Status Lv2Instance::respond(LV2_Worker_Respond_Handle handle, std::uint32_t size,
                                       const void* data) {
    auto* self = static_cast<Lv2Instance*>(handle);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Copied, because the worker's data need not outlive this call, while the answer waits for the
    // next run().
    self->responses_.emplace_back(bytes, bytes + size);
    return LV2_WORKER_SUCCESS;
}

int Lv2Instance::logPrintf(LV2_Log_Handle handle, LV2_URID type, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = logVprintf(handle, type, fmt, ap);
    va_end(ap);
    return n;
}

int Lv2Instance::logVprintf(LV2_Log_Handle handle, LV2_URID, const char* fmt, va_list ap) {
    char text[1024];
    // Longer text is cut to 1023 characters, but n is the full length: a message of 1500
    // characters returns 1500.
    const int n = std::vsnprintf(text, sizeof text, fmt, ap);
    static_cast<Lv2Instance*>(handle)->logged_.emplace_back(text);
    return n;
}

std::vector<Notice> Lv2Instance::notices() {
    return std::exchange(notices_, {});
}

std::vector<std::string> Lv2Instance::logged() {
    return std::exchange(logged_, {});
}

// ---- state ----

namespace {

// What both port callbacks get as their user pointer. It can live on the caller's stack since lilv
// calls them before it returns.
struct PortAccess {
    Lv2Instance* instance;
    const lv2::Urids* urids;
};

int parameterOf(const char* symbol) {
    for (int i = 0; i < kNumParameters; ++i)
        if (lv2::parameterSymbol(i) == symbol)
            return i;
    return -1;
}

const void* portValue(const char* symbol, void* user, std::uint32_t* size, std::uint32_t* type) {
    auto* access = static_cast<PortAccess*>(user);
    const int i = parameterOf(symbol);
    if (i < 0) {
        *size = 0;
        // A null value makes lilv leave this port out of the state.
        return nullptr;
    }
    *size = sizeof(float);
    *type = access->urids->atomFloat;
    return &access->instance->port(i);
}

// A value with an unknown symbol, another type or another size is ignored, and the port keeps what
// it had.
void setPortValue(const char* symbol, void* user, const void* value, std::uint32_t size,
                  std::uint32_t type) {
    auto* access = static_cast<PortAccess*>(user);
    const int i = parameterOf(symbol);
    if (i >= 0 && size == sizeof(float) && type == access->urids->atomFloat)
        std::memcpy(&access->instance->port(i), value, sizeof(float));
}

} // namespace

// The four null directories give the state no place for files. The caller owns the result and
// frees it with lilv_state_free().
LilvState* Lv2Instance::saveState() {
    PortAccess access{this, &urids_};
    return lilv_state_new_from_instance(Lv2World::get().plugin(), instance_,
                                        Lv2World::get().urids().map(), nullptr, nullptr, nullptr,
                                        nullptr, portValue, &access,
                                        LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features_.data());
}

// Port values land in parameters_ through setPortValue(); no block is run here.
void Lv2Instance::restoreState(const LilvState* state) {
    PortAccess access{this, &urids_};
    lilv_state_restore(state, instance_, setPortValue, &access, 0, features_.data());
}

std::string Lv2Instance::stateText(const LilvState* state) {
    Lv2World& w = Lv2World::get();
    // lilv needs a URI to name the state in the text, so a fixed one is given. A null result
    // becomes an empty string.
    char* text = lilv_state_to_string(w.world(), w.urids().map(), w.urids().unmap(), state,
                                      "urn:quillora-test:state", nullptr);
    std::string out = text != nullptr ? text : "";
    lilv_free(text);
    return out;
}

LilvState* Lv2Instance::stateFromText(const std::string& text) {
    Lv2World& w = Lv2World::get();
    return lilv_state_new_from_string(w.world(), w.urids().map(), text.c_str());
}

// Bypasses lilv's state object, so a test can hand the plug-in keys, types and sizes of its
// choice. The host's ports stay as they are.
LV2_State_Status Lv2Instance::restoreProperties(const std::vector<Property>& properties) {
    const auto* iface = static_cast<const LV2_State_Interface*>(
        lilv_instance_get_extension_data(instance_, LV2_STATE__interface));
    struct Handle {
        const std::vector<Property>* properties;
    } handle{&properties};
    // A lambda without captures converts to the C function pointer, so the properties come in
    // through the handle. Of two entries with one key the first wins.
    const LV2_State_Retrieve_Function retrieve = [](LV2_State_Handle h, std::uint32_t key,
                                                    std::size_t* size, std::uint32_t* type,
                                                    std::uint32_t* flags) -> const void* {
        for (const Property& p : *static_cast<Handle*>(h)->properties)
            if (p.key == key) {
                *size = p.value.size();
                *type = p.type;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return p.value.data();
            }
        // Null tells the plug-in that the property isn't there.
        return nullptr;
    };
    return iface->restore(lilv_instance_get_handle(instance_), retrieve, &handle, 0,
                          features_.data());
}

} // namespace quillora::test
