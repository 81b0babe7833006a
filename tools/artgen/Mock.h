// A picture of the whole editor drawn by the kit itself from the encoded
// pictures (background, knobs at assorted values from the strip, the program
// strip with its texts, one open value box), for judging the pictures together
// as the user will see them. Not a resource; written only on request.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

struct EncodedPictures {
    std::vector<std::uint8_t> background, knob, menuInactive, next, prev;
};

std::vector<std::uint8_t> composeEditorMock(const EncodedPictures& p);

} // namespace artgen
