// Facts about the stored table that every part of samplegen shares.
#pragma once

#include "engine/Limits.h"

namespace quillora::samplegen {

// The engine's own figures: the table is written for exactly what it plays.
inline constexpr int kTableRate = kSampleRateOfTable;
inline constexpr int kTableLength = kSampleTableLength;
inline constexpr int kOversampling = 4; // the pickup's harmonics are formed at 128 kHz
inline constexpr double kFullScale = 32768.0;

} // namespace quillora::samplegen
