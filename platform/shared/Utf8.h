// UTF-8 stepping and conversion for the native back-ends' text input. Invalid
// bytes count as one character each, so no input can make a loop stall.
// May call: the standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Offset of the character after the one at `pos` (text.size() at the end).
std::size_t nextCharacter(std::string_view text, std::size_t pos);
// Offset of the character before `pos` (0 at the start).
std::size_t previousCharacter(std::string_view text, std::size_t pos);
// Decodes the character at `pos`; U+FFFD for an invalid sequence.
char32_t decodeCharacter(std::string_view text, std::size_t pos);
void appendUtf8(std::string& out, char32_t character);
std::size_t countCharacters(std::string_view text);
std::string latin1ToUtf8(std::string_view latin1);

} // namespace platform
