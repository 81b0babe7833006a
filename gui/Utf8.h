// UTF-8 helpers for text that comes from users, hosts and the clipboard:
// decoding for the renderer and the native back-ends' text input, stepping,
// encoding, and cutting at a character boundary. Each byte that does not start
// a well-formed sequence counts as one character and decodes to U+FFFD, so no
// input can make a loop stall.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gui {

// Offset of the character after the one at `pos` (text.size() at the end).
std::size_t nextCharacter(std::string_view text, std::size_t pos);
// Offset of the character before `pos` (0 at the start).
std::size_t previousCharacter(std::string_view text, std::size_t pos);
// Decodes the character at `pos`; U+FFFD for an invalid sequence.
char32_t decodeCharacter(std::string_view text, std::size_t pos);
// Decodes the character at `pos` and advances `pos` past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);
// Surrogates and values beyond U+10FFFF are written as U+FFFD.
void appendUtf8(std::string& out, char32_t character);
std::size_t countCharacters(std::string_view text);
std::string latin1ToUtf8(std::string_view latin1);
// The text as the renderer shows it: each byte that does not start a
// well-formed sequence becomes U+FFFD, so the result is valid UTF-8.
std::string wellFormedUtf8(std::string_view text);

// The longest prefix of at most `maxBytes` bytes that does not split a character.
std::string truncateUtf8(std::string_view text, std::size_t maxBytes);

} // namespace gui
