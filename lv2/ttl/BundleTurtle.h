// The bundle's Turtle, made at build time from what the code holds: the
// factory bank, the parameters' names, defaults and value texts, and the
// names in lv2/Lv2Names.h. No description of the plug-in is kept by hand.
// Pure functions of their arguments; the generator's main writes the files.
#pragma once

#include "core/ProgramBank.h"

#include <string>

namespace quillora::lv2 {

struct BundleTurtle {
    std::string manifest; // manifest.ttl: the plug-in, its UI, the presets
    std::string plugin;   // the ports, features, extensions and the UI
    std::string presets;  // the 99 programs, each with its port values and state
};

struct BundleVersion {
    int minor = 0; // even in a release
    int micro = 0;
};

BundleTurtle makeBundleTurtle(const ProgramBank& factory, BundleVersion version);

// "06 Empty": the program's number (1..99, two digits) and its name.
std::string presetLabel(int program, const Program& p);
// The preset's URI for program 0..98.
std::string presetUri(int program);

} // namespace quillora::lv2
