// The player's icon for desktops: the editor's green display over a few
// piano keys on a dark lacquered tile, drawn for each size on its own so that
// the small ones stay crisp.
#pragma once

#include "tools/artgen/Canvas.h"

#include <array>

namespace artgen {

// The sizes desktops look for in the hicolor theme.
inline constexpr std::array<int, 8> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

Canvas drawIcon(int size);

} // namespace artgen
