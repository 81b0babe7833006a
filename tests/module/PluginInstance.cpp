/*
 * Drives one plug-in instance through its effect record, with a fake host on the other side. Notes
 * and controllers are not sent at once: they collect in a pending list, which the next render of
 * at least one frame hands over before its first block and then empties. Text requests go through
 * a marked buffer that shows how far the plug-in wrote. Closing clears the effect pointer, and the
 * other calls use that pointer unchecked, so after a close only another close or destruction may
 * follow.
 */
#include "PluginInstance.h"

#include "TestModule.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace quillora::test {

namespace {
constexpr char kCanary = '\x5A';
// Larger than the limit on purpose: a write past byte 64 but within 256 lands in this buffer,
// where the canary check can report it.
constexpr int kTextRoom = 256;
constexpr int kTextLimit = 64; // never write past this many bytes of a text request

// Throws the loader's own message if the module did not load, so a test fails with the cause
// before any instance is built.
host::EntryProc moduleEntry() {
    const host::ModuleLoader& module = testModule();
    if (!module.loaded())
        throw std::runtime_error(module.error());
    return module.entry();
}
} // namespace

PluginInstance::PluginInstance(const std::string& product)
    : PluginInstance(moduleEntry(), product) {}

PluginInstance::PluginInstance(host::EntryProc entry, const std::string& product) {
    // Set before the entry function runs, so the name is already in place if the plug-in asks for
    // it while being created.
    host_.productString = product;
    effect_ = host_.create(entry);
    if (effect_ == nullptr)
        throw std::runtime_error("the entry function returned null");
}

PluginInstance::~PluginInstance() {
    close();
}

// The pointer is cleared after effClose, so an explicit close followed by the destructor sends the
// opcode only once.
void PluginInstance::close() {
    if (effect_ != nullptr)
        effect_->dispatcher(effect_, vst::effClose, 0, 0, nullptr, 0.0f);
    effect_ = nullptr;
}

vst::intptr PluginInstance::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value,
                                     void* ptr, float opt) {
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string PluginInstance::text(vst::int32 opcode, vst::int32 index, vst::intptr* answer) {
    char buffer[kTextRoom];
    std::memset(buffer, kCanary, sizeof(buffer));
    vst::intptr result = dispatch(opcode, index, 0, buffer, 0.0f);
    if (answer != nullptr)
        *answer = result;
    for (int i = kTextLimit; i < kTextRoom; ++i)
        EXPECT_EQ(buffer[i], kCanary) << "opcode " << opcode << " wrote byte " << i;
    // The terminator itself must lie within the first 64 bytes, so the longest text accepted has
    // 63 characters.
    const char* end = static_cast<const char*>(std::memchr(buffer, '\0', kTextLimit));
    if (end == nullptr) {
        // Untouched buffers are a valid answer to some requests; report them apart.
        bool untouched =
            std::all_of(buffer, buffer + kTextLimit, [](char c) { return c == kCanary; });
        EXPECT_TRUE(untouched) << "opcode " << opcode << " left an unterminated text";
        // The marker keeps a request that wrote nothing apart from one that wrote an empty text,
        // which comes back as "".
        return untouched ? std::string("<untouched>") : std::string(buffer, kTextLimit);
    }
    return std::string(static_cast<const char*>(buffer), end);
}

// Rate and block size go first because under some hosts the open already starts the engine.
void PluginInstance::start(float sampleRate, int blockSize) {
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, sampleRate);
    dispatch(vst::effSetBlockSize, 0, blockSize);
    dispatch(vst::effOpen);
    dispatch(vst::effMainsChanged, 0, 1);
}

void PluginInstance::send(host::VstEventList& list) {
    dispatch(vst::effProcessEvents, 0, 0, list.events());
}

void PluginInstance::note(int delta, int key, int velocity, int channel) {
    // The channel must be 0 to 15, or it would spill into the message type; channel 9 gives 0x99.
    // The delta counts frames from the start of the next render.
    pending_.addMidi(delta, static_cast<std::uint8_t>(0x90 | channel),
                     static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
}

void PluginInstance::noteOff(int delta, int key, int channel) {
    pending_.addMidi(delta, static_cast<std::uint8_t>(0x80 | channel),
                     static_cast<std::uint8_t>(key), 64);
}

void PluginInstance::controller(int delta, int number, int value, int channel) {
    pending_.addMidi(delta, static_cast<std::uint8_t>(0xB0 | channel),
                     static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(value));
}

Stereo PluginInstance::render(int frames, int block) {
    Stereo out;
    out.left.assign(static_cast<size_t>(frames), 0.0f);
    out.right.assign(static_cast<size_t>(frames), 0.0f);
    for (int at = 0; at < frames; at += block) {
        // The last block is shorter when needed: 4800 frames in blocks of 512 are nine full blocks
        // and one of 192. A block size of zero or less would never finish.
        int n = std::min(block, frames - at);
        if (pending_.size() > 0 && at == 0) {
            send(pending_);
            pending_.clear();
        }
        float* channels[2] = {out.left.data() + at, out.right.data() + at};
        effect_->processReplacing(effect_, nullptr, channels, n);
    }
    return out;
}

// Shares the pending list with render, so queued events go to whichever of the two is called
// first.
StereoDouble PluginInstance::renderDouble(int frames, int block) {
    StereoDouble out;
    out.left.assign(static_cast<size_t>(frames), 0.0);
    out.right.assign(static_cast<size_t>(frames), 0.0);
    for (int at = 0; at < frames; at += block) {
        int n = std::min(block, frames - at);
        if (pending_.size() > 0 && at == 0) {
            send(pending_);
            pending_.clear();
        }
        double* channels[2] = {out.left.data() + at, out.right.data() + at};
        effect_->processDoubleReplacing(effect_, nullptr, channels, n);
    }
    return out;
}

} // namespace quillora::test
