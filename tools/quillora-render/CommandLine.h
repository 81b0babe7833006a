// The renderer's command line: what to play, through which module, how to
// write it. Parsing only; nothing is opened here.
#pragma once

#include "ChannelSelection.h"
#include "LevelledOutput.h"
#include "WavWriter.h"
#include "tools/host/CommandLineOptions.h"
#include "tools/quillora-render/performance/OfflineRenderer.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillora::render {

using host::UsageError;

struct ParameterSetting {
    std::string name;
    float value;
};

struct RenderOptions {
    std::optional<std::string> midiFile; // none: the built-in demo
    std::string output;                  // "-" for standard output; a default when not given
    std::optional<std::string> module;
    RenderSettings settings;
    SampleFormat format = SampleFormat::pcm24;
    std::optional<int> program;
    std::vector<ParameterSetting> parameters;
    std::optional<std::string> presetFile;
    std::optional<std::string> bankFile;
    ChannelChoice channels;
    std::uint16_t namedChannels = 0; // given by number with --channel, bit c-1 for channel c
    LevelChoice level;
    bool progress = true;
    bool help = false;
    bool version = false;
    bool list = false;         // print the module's programs and parameters instead
    bool listChannels = false; // print what the MIDI file's channels hold instead
};

// Throws UsageError with a one-line reason.
RenderOptions parseCommandLine(int argc, const char* const* argv);
const char* usageText();

} // namespace quillora::render
