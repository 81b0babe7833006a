// Facts about the stored table that every part of samplegen shares.
#pragma once

namespace quillora::samplegen {

inline constexpr int kTableRate = 32000;
inline constexpr int kTableLength = 422414;
inline constexpr int kOversampling = 4; // the pickup's harmonics are formed at 128 kHz
inline constexpr double kFullScale = 32768.0;

} // namespace quillora::samplegen
