// Names and value texts of the thirteen parameters: the one set of text
// functions that host requests and the editor's tooltips both use. Pure
// functions of (index, value); locale independent; no allocation.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quillora {

inline constexpr std::size_t kParameterNameChars = 8;
// Longest value text for values in 0..1 ("Trem 100.0", "32 voices" and the like).
inline constexpr std::size_t kParameterTextChars = 10;

// "Hardness" .. "Volume"; empty for an index outside 0..12. Any thread.
std::string_view parameterName(int index);

// Writes the value text of parameter index for value into out, cut to fit and
// always terminated. Answers false and leaves out untouched for an index
// outside 0..12 or an empty buffer. Any thread.
bool parameterValueText(int index, float value, std::span<char> out);

} // namespace quillora
