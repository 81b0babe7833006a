// Line splitting of preset and bank files: LF or CR LF ends a line, a CR not
// followed by LF is an ordinary character. Calls only <istream>.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace quillora {

// Reads one line without its end into `line`; false at the end of the input
// (nothing left to read).
bool readLine(std::istream& in, std::string& line);

// Reads the first line and compares it with `header` exactly. Reads no more
// than a few bytes past the header's length, so a large wrong file is
// rejected at once.
bool readHeader(std::istream& in, std::string_view header);

} // namespace quillora
