// Writes small Standard MIDI Files for the renderer's tests, byte by byte, so
// that each case shows exactly what the file holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace quillora::test {

class SmfTrack {
public:
    // Delta time in ticks, then the raw bytes of the event (status optional:
    // leaving it out is running status).
    SmfTrack& event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes);
    SmfTrack& tempo(std::uint32_t delta, std::uint32_t microsPerQuarter);
    SmfTrack& end(std::uint32_t delta = 0);
    SmfTrack& name(std::string_view text); // a track-name meta event at delta 0
    // Bytes as they stand, for files that break the rules.
    SmfTrack& raw(std::initializer_list<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& bytes() const { return data_; }

private:
    void vlq(std::uint32_t v);
    std::vector<std::uint8_t> data_;
};

std::vector<std::uint8_t> smfFile(int format, std::uint16_t division,
                                  const std::vector<SmfTrack>& tracks);

} // namespace quillora::test
