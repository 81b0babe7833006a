// The LV2 bundle's fixed names: the URIs of the plug-in, its UI, its presets,
// state properties and messages, the binaries' file names and the port
// layout. Shared by the Turtle generator, the DSP and UI binaries and the
// tests; constants and one pure function.
#pragma once

#include "engine/Limits.h"

#include <string>

#define QUILLORA_LV2_URI "urn:harrowmere:quillora"
#define QUILLORA_LV2_NS QUILLORA_LV2_URI "#"

namespace quillora::lv2 {

inline constexpr const char* kPluginUri = QUILLORA_LV2_URI;
inline constexpr const char* kUiUri = QUILLORA_LV2_NS "ui";
// Preset N (1..99) is kPresetUriPrefix followed by its two-digit number.
inline constexpr const char* kPresetUriPrefix = QUILLORA_LV2_URI ":preset:";

inline constexpr const char* kDspBinary = "Quillora-dsp.so";
inline constexpr const char* kUiBinary = "Quillora-ui.so";
inline constexpr const char* kPluginTurtle = "Quillora.ttl";
inline constexpr const char* kPresetsTurtle = "presets.ttl";

// State properties: the whole bank as our bank text, the current program,
// and (in the factory presets) one program as our preset text.
inline constexpr const char* kBankProperty = QUILLORA_LV2_NS "bank";
inline constexpr const char* kProgramProperty = QUILLORA_LV2_NS "program";
inline constexpr const char* kPresetProperty = QUILLORA_LV2_NS "preset";

// Ports: MIDI and our messages in, the two outputs, the thirteen parameters
// in parameter order, our messages out.
inline constexpr int kControlPort = 0;
inline constexpr int kLeftPort = 1;
inline constexpr int kRightPort = 2;
inline constexpr int kFirstParameterPort = 3;
inline constexpr int kNotifyPort = kFirstParameterPort + kNumParameters;
inline constexpr int kPortCount = kNotifyPort + 1;
// Room the host gives each atom port: the longest message is the 99 names.
inline constexpr int kAtomPortBytes = 8192;

constexpr bool isParameterPort(int port) {
    return port >= kFirstParameterPort && port < kFirstParameterPort + kNumParameters;
}

// The port symbol of parameter `index`: its name in lower case ("hardness").
// Any thread.
std::string parameterSymbol(int index);

} // namespace quillora::lv2
