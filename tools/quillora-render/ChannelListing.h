// The text of --list-channels: what each channel of a MIDI file holds, so
// that a user can choose what the piano plays. Works on MidiSequence only.
#pragma once

#include "ChannelSelection.h"
#include "tools/quillora-render/performance/MidiSequence.h"

#include <string>

namespace quillora::render {

std::string listChannels(const std::string& fileName, const MidiSequence& sequence,
                         const ChannelChoice& choice);

} // namespace quillora::render
