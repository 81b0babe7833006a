// Number text of the program line: the writer's %g-like value text and the
// reader's lenient number prefix. Locale-free; calls only <charconv>.
#pragma once

#include <string>
#include <string_view>

namespace quillora {

// Six significant digits in the style of printf's %g in the C locale, with a
// three-digit exponent ("1e-005"). Not-a-number is written "0" and the
// infinities as the largest float in six digits ("3.40282e+038"), so the
// line still reads back as a valid program line.
std::string formatValue(float value);

// The value of the longest number prefix after leading white space: sign,
// digits with at most one full stop, exponent led by e, E, d or D. No prefix
// gives 0. Rounded to double, then to float as IEEE arithmetic would.
float parseValue(std::string_view token);

} // namespace quillora
