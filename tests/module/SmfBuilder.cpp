/*
 * Assembles a MIDI file in memory. Track calls append to that track's own buffer and return the
 * track, so they chain in file order; smfFile then writes the header and wraps each buffer in a
 * chunk with its measured length. No end-of-track event is added on its own, so a complete track
 * needs end() as its last call.
 */
#include "SmfBuilder.h"

namespace quillora::test {

namespace {
// Writes the low n bytes of v, highest first: v = 6 with n = 4 gives 00 00 00 06.
void putBE(std::vector<std::uint8_t>& out, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
} // namespace

SmfTrack& SmfTrack::event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    vlq(delta);
    data_.insert(data_.end(), bytes);
    return *this;
}

SmfTrack& SmfTrack::tempo(std::uint32_t delta, std::uint32_t micros) {
    // The tempo takes three bytes, so bits above 24 are dropped; 500000 becomes 07 A1 20.
    return event(delta,
                 {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
                  static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)});
}

SmfTrack& SmfTrack::name(std::string_view text) {
    event(0, {0xFF, 0x03});
    vlq(static_cast<std::uint32_t>(text.size()));
    data_.insert(data_.end(), text.begin(), text.end());
    return *this;
}

SmfTrack& SmfTrack::raw(std::initializer_list<std::uint8_t> bytes) {
    data_.insert(data_.end(), bytes);
    return *this;
}

SmfTrack& SmfTrack::end(std::uint32_t delta) {
    return event(delta, {0xFF, 0x2F, 0x00});
}

// Up to 28 bits, as the format allows.
void SmfTrack::vlq(std::uint32_t v) {
    // Packs the 7-bit groups in reverse, so that the loop below can send them from the low end,
    // highest group first. For 200 the buffer becomes 0x4881 and the output 81 48; the clear top
    // bit of 48 ends the loop.
    std::uint32_t buffer = v & 0x7F;
    while ((v >>= 7) != 0)
        buffer = (buffer << 8) | 0x80 | (v & 0x7F);
    for (;;) {
        data_.push_back(static_cast<std::uint8_t>(buffer));
        if ((buffer & 0x80) == 0)
            break;
        buffer >>= 8;
    }
}

std::vector<std::uint8_t> smfFile(int format, std::uint16_t division,
                                  const std::vector<SmfTrack>& tracks) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    // The header length of 6 covers the three 16-bit fields that follow.
    putBE(out, 6, 4);
    putBE(out, static_cast<std::uint32_t>(format), 2);
    putBE(out, static_cast<std::uint32_t>(tracks.size()), 2);
    putBE(out, division, 2);
    for (const SmfTrack& t : tracks) {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        putBE(out, static_cast<std::uint32_t>(t.bytes().size()), 4);
        out.insert(out.end(), t.bytes().begin(), t.bytes().end());
    }
    return out;
}

} // namespace quillora::test
