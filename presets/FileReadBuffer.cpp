/*
 * Refills the stream's read area one chunk at a time from the derived class's readSome.
 */
#include "presets/RegularFileReading.h"

#include <ios>

namespace quillora {

FileReadBuffer::int_type FileReadBuffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::ptrdiff_t got = readSome(chunk_.data(), chunk_.size());
    if (got < 0)
        throw std::ios_base::failure("read error");
    if (got == 0)
        return traits_type::eof();
    // A short read is fine: only the bytes got become readable.
    setg(chunk_.data(), chunk_.data(), chunk_.data() + got);
    return traits_type::to_int_type(*gptr());
}

} // namespace quillora
