// The two faces the pictures use: bold for captions, regular for running text.
#pragma once

#include "tools/artgen/Font.h"

namespace artgen {

struct Fonts {
    Font bold{true};
    Font regular{false};
};

} // namespace artgen
