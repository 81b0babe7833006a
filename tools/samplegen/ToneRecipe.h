// The numbers that shape one row's tone: pitch on the loop grid, the tine's
// swing at the strike and the timbre it decays to, pickup geometry, hammer
// contact, knock and the attack partial. Fitted per key range to measured
// tine-piano recordings and scaled per velocity layer. Pure data; TineTone
// turns a recipe into a signal.
#pragma once

namespace quillora::samplegen {

struct ToneRecipe {
    int row = 0;
    int rootKey = 0;
    int length = 0;         // samples in the row's stretch at the table rate
    int loopLength = 0;     // samples per loop at the table rate
    int periodsPerLoop = 0; // whole tine periods held by one loop
    int plateauIndex = 0;   // from here on (row-relative) the tone is strictly periodic
    double fundamentalHz = 0.0;

    double attackAmplitude = 0.0; // tine deflection at the strike, in pickup widths
    // The loop holds the swing of a note some seconds old: the one whose
    // second harmonic lies this far from the fundamental (dB).
    double sustainH2Db = 0.0;
    double settleDb = 0.0;     // the strike's level above the loop's (dB)
    double pickupOffset = 0.0; // rest position of the tine against the pole, in pickup widths
    double poleTipFlux = 0.0;  // strength of the narrow flux peak at the pole tip
    double poleTipWidth = 0.3;
    double contactSeconds = 0.0; // hammer contact time
    double pickupCornerHz = 0.0; // the coil's low-pass corner; 0 for none in the band

    bool hasPing = false; // short inharmonic tine mode in the attack
    double pingRatio = 0.0;
    double pingLevelDb = 0.0; // at the strike, re the strike's fundamental
    double pingTauSeconds = 0.0;
    double pingSideband1 = 0.0; // pickup intermodulation at +-1 and +-2 f0
    double pingSideband2 = 0.0;

    bool hasKnock = false;     // the hammer's knock in the first milliseconds
    double knockLevelDb = 0.0; // the thud's peak re the strike's whole level
    double knockEdgeDb = 0.0;  // its broadband edge, likewise
    double knockTauSeconds = 0.0;

    bool hasBurst = false;     // fast-decaying pickup harmonics of a hard strike
    double burstLevelDb = 0.0; // third harmonic at the strike, re the strike's fundamental
    double burstTauSeconds = 0.0;
};

ToneRecipe toneRecipeForRow(int row);

} // namespace quillora::samplegen
