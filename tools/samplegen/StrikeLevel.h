// How far a row's strike stands above its loop, as the level is heard: the
// RMS over the fewest whole periods that span 10 ms, at its highest in the
// attack, against the loop's RMS. The synthesis only aims at the recipe's
// figure (knock, bell and contact add to it); this trims the part before the
// plateau onto it with a gain that glides to exactly 1 at the plateau, so the
// loop is untouched. Works on a row at the table rate; calls only the
// standard library.
#pragma once

#include "tools/samplegen/ToneRecipe.h"

#include <vector>

namespace quillora::samplegen {

// The strike's level re the loop's, in dB.
double strikeLevelDb(const std::vector<double>& tone, const ToneRecipe& recipe);

// Scales the tone before the plateau so that strikeLevelDb meets recipe.settleDb.
void trimStrikeLevel(std::vector<double>& tone, const ToneRecipe& recipe);

} // namespace quillora::samplegen
