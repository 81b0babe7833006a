/*
 * Decodes a Standard MIDI File into one time-ordered list of channel messages stamped in seconds.
 * readMidiFile() loads the bytes and parseMidiFile() walks the chunks, handing each track to
 * readTrack(), which appends to message and tempo lists shared by all tracks. Only when every
 * track is read are both lists sorted and ticks converted to seconds, because a tempo change in
 * one track affects the others. Malformed input ends in a MidiFileError, whose text leaves out the
 * path; main.cpp adds it.
 */
#include "MidiFileReader.h"

#include "PrintableText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quillora::render {

namespace {

// Files beyond this are not music but a mistake; reading stays bounded.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// A channel message still timed in ticks; track counts from zero and indexes the list of track
// names.
struct TickMessage {
    std::uint64_t tick;
    std::uint32_t order; // file order, for a stable merge of the tracks
    std::uint8_t status, data1, data2;
    std::uint16_t track;
};

// Shares the order counter with TickMessage, so changes at the same tick apply in file order and
// the last one wins.
struct TempoChange {
    std::uint64_t tick;
    std::uint32_t order;
    std::uint32_t microsPerQuarter;
};

// A bounds-checked cursor: each read passes through need() first, so damaged lengths end in an
// exception that names the part being read. It holds only a view, so the bytes must outlive it and
// the spans it hands out.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string what)
        : bytes_(bytes), what_(std::move(what)) {}

    bool atEnd() const { return at_ >= bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - at_; }
    std::uint8_t peek() const {
        need(1);
        return bytes_[at_];
    }
    std::uint8_t byte() {
        need(1);
        return bytes_[at_++];
    }
    std::uint32_t be(int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | byte();
        return v;
    }
    // Variable-length quantity: at most four bytes, 28 bits.
    std::uint32_t vlq() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = byte();
            v = v << 7 | (b & 0x7F);
            if ((b & 0x80) == 0)
                return v;
        }
        throw MidiFileError(what_ + ": a length or time is longer than four bytes");
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        need(n);
        auto s = bytes_.subspan(at_, n);
        at_ += n;
        return s;
    }

private:
    // Compares with what is left rather than adding n to the position, so a huge n cannot wrap
    // around.
    void need(std::size_t n) const {
        if (remaining() < n)
            throw MidiFileError(what_ + " is truncated");
    }

    std::span<const std::uint8_t> bytes_;
    std::string what_;
    std::size_t at_ = 0;
};

// Meant for channel messages only: program change and channel pressure carry one data byte, the
// rest two.
int dataBytesOf(std::uint8_t status) {
    std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// The first name a track gives itself, as text that is safe to print.
std::string trackName(std::span<const std::uint8_t> body) {
    const auto first = body.first(std::min<std::size_t>(body.size(), 64));
    return printableText(
        std::string_view(reinterpret_cast<const char*>(first.data()), first.size()));
}

// Appends one track's events. The order counter runs on from track to track, so at equal ticks an
// earlier track's messages come first.
void readTrack(std::span<const std::uint8_t> data, int number, std::vector<TickMessage>& messages,
               std::vector<TempoChange>& tempos, std::uint64_t& endTick, std::uint32_t& order,
               std::string& name) {
    const std::string what = "track " + std::to_string(number);
    ByteReader in(data, what);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.atEnd()) {
        tick += in.vlq();
        // Peeked, not consumed: under running status this byte is already the first data byte and
        // must stay for the loop below. After 90 3C 40, a delta time followed by 3E 40 is another
        // 0x90 message.
        std::uint8_t status = in.peek();
        if (status & 0x80)
            in.byte();
        else if (running == 0)
            throw MidiFileError(what + ": data byte without a status byte");
        else
            status = running;

        if (status == 0xFF) {
            std::uint8_t type = in.byte();
            auto body = in.take(in.vlq());
            if (type == 0x51) {
                if (body.size() != 3)
                    throw MidiFileError(what + ": tempo change with a length other than 3");
                // Three bytes, high first: 07 A1 20 is 500000 microseconds per quarter note, or
                // 120 beats per minute. Zero is refused because it would make time stand still.
                std::uint32_t micros = body[0] << 16 | body[1] << 8 | body[2];
                if (micros == 0)
                    throw MidiFileError(what + ": tempo of zero microseconds per quarter note");
                tempos.push_back({tick, order++, micros});
            } else if (type == 0x03 && name.empty()) {
                name = trackName(body);
            } else if (type == 0x2F) {
                break;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            in.take(in.vlq()); // SysEx: not for this instrument
        } else if (status >= 0xF0) {
            throw MidiFileError(what + ": status byte " + std::to_string(status) +
                                " has no place in a MIDI file");
        } else {
            running = status;
            std::uint8_t d[2] = {0, 0};
            for (int i = 0; i < dataBytesOf(status); ++i) {
                d[i] = in.byte();
                if (d[i] & 0x80)
                    throw MidiFileError(what + ": a message is cut short by a status byte");
            }
            messages.push_back(
                {tick, order++, status, d[0], d[1], static_cast<std::uint16_t>(number - 1)});
        }
        endTick = std::max(endTick, tick);
    }
    // End of Track leaves the loop before the update inside it, so its time is counted here;
    // silence before that mark lengthens the piece.
    endTick = std::max(endTick, tick);
}

} // namespace

MidiSequence parseMidiFile(std::span<const std::uint8_t> bytes) {
    ByteReader file(bytes, "the file");
    if (bytes.size() < 14 || !std::equal(bytes.begin(), bytes.begin() + 4, "MThd"))
        throw MidiFileError("not a Standard MIDI File (no MThd header)");
    file.take(4);
    std::uint32_t headerLength = file.be(4);
    if (headerLength < 6)
        throw MidiFileError("the MThd header is too short");
    // May be longer than the six bytes used; taking it whole steps over the extra ones.
    auto header = file.take(headerLength);
    const int format = header[0] << 8 | header[1];
    const int trackCount = header[2] << 8 | header[3];
    const std::uint16_t division = static_cast<std::uint16_t>(header[4] << 8 | header[5]);
    if (format == 2)
        throw MidiFileError("format 2 (independent sequences) is not supported");
    if (format > 2)
        throw MidiFileError("unknown MIDI file format " + std::to_string(format));
    if (division == 0)
        throw MidiFileError("the header gives zero ticks per quarter note");

    std::vector<TickMessage> messages;
    std::vector<TempoChange> tempos;
    std::uint64_t endTick = 0;
    std::uint32_t order = 0;
    int tracksRead = 0;
    std::vector<std::string> names;
    // The header's count is an upper limit: a file with fewer tracks is accepted, and skipped
    // chunks do not count towards it.
    while (tracksRead < trackCount && file.remaining() >= 8) {
        auto id = file.take(4);
        std::uint32_t length = file.be(4);
        if (length > file.remaining())
            throw MidiFileError("track " + std::to_string(tracksRead + 1) + " is truncated");
        auto body = file.take(length);
        if (!std::equal(id.begin(), id.end(), "MTrk"))
            continue; // chunks of unknown kind are skipped, as the format asks
        // Each track gets a name slot, empty if it has no name, so that names stay aligned with
        // the messages' track numbers.
        readTrack(body, ++tracksRead, messages, tempos, endTick, order, names.emplace_back());
    }
    if (tracksRead == 0)
        throw MidiFileError("the file holds no track");

    // std::sort is not stable, so the file order has to break ties between equal ticks.
    auto byTime = [](const auto& a, const auto& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    };
    std::sort(messages.begin(), messages.end(), byTime);
    std::sort(tempos.begin(), tempos.end(), byTime);

    // Seconds per tick: fixed for SMPTE time, from the tempo map otherwise.
    const bool smpte = (division & 0x8000) != 0;
    double secondsPerTick;
    if (smpte) {
        // The high byte is the negated frame rate: 0xE728 means 25 frames of 40 ticks, so 1 ms per
        // tick. A rate of 29 stands for 29.97.
        int fps = -static_cast<std::int8_t>(division >> 8);
        int ticksPerFrame = division & 0xFF;
        if (fps <= 0 || ticksPerFrame == 0)
            throw MidiFileError("the header's SMPTE time division is invalid");
        secondsPerTick = 1.0 / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
    } else {
        secondsPerTick = 0.5 / division; // 120 beats per minute until told otherwise
    }
    std::size_t nextTempo = 0;
    std::uint64_t lastTick = 0;
    double lastSeconds = 0.0;
    // Moves forward through the tempo map and keeps its place, so ticks must never decrease
    // between calls. At 480 ticks per quarter with a change to 250000 microseconds at tick 960,
    // tick 1440 falls at 1.0 + 0.25 = 1.25 s.
    auto secondsAt = [&](std::uint64_t tick) {
        while (!smpte && nextTempo < tempos.size() && tempos[nextTempo].tick <= tick) {
            lastSeconds += static_cast<double>(tempos[nextTempo].tick - lastTick) * secondsPerTick;
            lastTick = tempos[nextTempo].tick;
            secondsPerTick = tempos[nextTempo].microsPerQuarter * 1e-6 / division;
            ++nextTempo;
        }
        return lastSeconds + static_cast<double>(tick - lastTick) * secondsPerTick;
    };

    MidiSequence sequence;
    sequence.messages.reserve(messages.size());
    for (const TickMessage& m : messages)
        sequence.messages.push_back({secondsAt(m.tick), m.status, m.data1, m.data2, m.track});
    // Has to follow the loop: endTick is at least as late as any message, and the tempo position
    // cannot go back.
    sequence.endSeconds = secondsAt(endTick);
    sequence.trackNames = std::move(names);
    return sequence;
}

MidiSequence readMidiFile(const std::string& path) {
    std::error_code error;
    // Checked before opening, since opening a FIFO could block and the size is found by seeking.
    // The error_code overloads keep filesystem exceptions out, so callers get a MidiFileError.
    if (!std::filesystem::is_regular_file(path, error))
        throw MidiFileError(std::filesystem::exists(path, error) ? "not a regular file"
                                                                 : "no such file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw MidiFileError("cannot open the file");
    std::vector<std::uint8_t> bytes;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        throw MidiFileError("cannot read the file");
    // Tested before the resize, so the size of the file cannot force a huge allocation. An empty
    // file passes and is refused by parseMidiFile() for its missing header.
    if (static_cast<std::uint64_t>(size) > kMaxFileBytes)
        throw MidiFileError("the file is larger than 64 MiB");
    in.seekg(0);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw MidiFileError("cannot read the file");
    return parseMidiFile(bytes);
}

} // namespace quillora::render
