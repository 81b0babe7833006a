/*
 * Takes lines off a stream in order: the header check first, then program lines.
 */
#include "presets/LineReading.h"

#include <istream>

namespace quillora {

bool readLine(std::istream& in, std::string& line) {
    line.clear();
    if (in.peek() == std::istream::traits_type::eof())
        return false;
    std::getline(in, line, '\n');
    // Only a last line without LF sets eof here, so a CR ending that line stays.
    const bool endedByLineFeed = !in.eof();
    if (endedByLineFeed && !line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool readHeader(std::istream& in, std::string_view header) {
    std::string got;
    for (int c = in.get(); c != std::istream::traits_type::eof(); c = in.get()) {
        if (c == '\n') {
            if (!got.empty() && got.back() == '\r')
                got.pop_back();
            return got == header;
        }
        got.push_back(static_cast<char>(c));
        // For the 15-character preset header, a 17th character before any LF stops the read.
        if (got.size() > header.size() + 1) // room for the CR of CR LF only
            return false;
    }
    return got == header;
}

} // namespace quillora
