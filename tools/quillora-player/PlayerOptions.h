// The player's command line: which module, where to connect, what to load
// and whether to open a window. Parsing only; nothing is opened here.
#pragma once

#include "tools/host/CommandLineOptions.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillora::player {

using host::UsageError;

struct PlayerOptions {
    std::string clientName = "Quillora";
    std::optional<std::string> module;
    std::optional<std::string> bankFile;
    std::optional<int> program;
    std::vector<std::string> midiInputs;   // instead of every physical MIDI source
    std::vector<std::string> audioOutputs; // instead of the first physical playback pair
    bool connect = true;
    bool gui = true;
    bool listPorts = false;
    bool help = false;
    bool version = false;
};

// Throws UsageError with a one-line reason.
PlayerOptions parsePlayerOptions(int argc, const char* const* argv);
const char* playerUsageText();

} // namespace quillora::player
