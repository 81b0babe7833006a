/*
 * Makes a port symbol by lower-casing the parameter's name; the unsigned char cast keeps
 * std::tolower defined for negative chars.
 */
#include "lv2/Lv2Names.h"

#include "core/ParameterText.h"

#include <cctype>

namespace quillora::lv2 {

std::string parameterSymbol(int index) {
    std::string symbol(parameterName(index));
    for (char& c : symbol)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return symbol;
}

} // namespace quillora::lv2
