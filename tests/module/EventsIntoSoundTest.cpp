// MIDI events in, audio out, judged by measured level and pitch and by exact
// identities between renders that differ in one thing only.
#include "PluginInstance.h"
#include "SignalMeasure.h"

#include <cmath>
#include <gtest/gtest.h>

namespace quillora::test {
namespace {

constexpr double kRate = 48000.0;
constexpr int kEmptyProgram = 5; // default values: no detune, no modulation

// Takes the ratio at the first usable sample as the reference and stores in `worst` the largest
// relative distance of later ratios from it. A constant gain therefore gives `worst` near zero,
// whatever its size. `b` must be at least as long as `a`. If `b` is silent throughout, the result
// is 0.0, which fails callers that expect a positive ratio.
double ratioOf(const std::vector<double>& a, const std::vector<double>& b, double* worst) {
    // a = ratio * b for every sample where b is not tiny.
    double ratio = 0.0;
    *worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Near-zero samples are left out, since dividing by them would blow rounding noise up into
        // large ratio errors.
        if (std::fabs(b[i]) < 1e-6)
            continue;
        double r = a[i] / b[i];
        if (ratio == 0.0)
            ratio = r;
        *worst = std::max(*worst, std::fabs(r - ratio) / ratio);
    }
    return ratio;
}

// The note is due at frame 300 of its block, so frames 0 to 299 must be exactly zero and sound
// must be present in the thousand frames from 300 on. A plug-in that started notes at the block's
// beginning would fail the first check.
TEST(Sound, SilenceUntilTheFirstNoteAndFromItsFrameOn) {
    PluginInstance plugin;
    plugin.start();
    Stereo idle = plugin.render(2048);
    EXPECT_EQ(peak(idle.left, 0, 2048), 0.0);
    EXPECT_EQ(peak(idle.right, 0, 2048), 0.0);
    plugin.note(300, 60, 100);
    Stereo out = plugin.render(4800);
    EXPECT_EQ(peak(out.left, 0, 300), 0.0);
    EXPECT_EQ(peak(out.right, 0, 300), 0.0);
    EXPECT_GT(rms(out.left, 300, 1300), 1e-3);
    EXPECT_TRUE(allFinite(out.left) && allFinite(out.right));
    EXPECT_LT(peak(out.left, 0, 4800), 4.0);
}

// Measures one key on a fresh instance, so no earlier note or setting can colour the result.
// Parameter 8 is set after the program is selected, because a later selection could replace the
// value.
double pitchOf(int key, float tuning) {
    PluginInstance plugin;
    plugin.dispatch(vst::effSetProgram, 0, kEmptyProgram);
    plugin.setParameter(8, tuning);
    plugin.start();
    plugin.note(0, key, 90);
    Stereo out = plugin.render(24000);
    // The first 4800 frames, 0.1 s at 48 kHz, are skipped to keep the strike out of the
    // measurement. Keys 45 to 76, the ones used here, lie between 110 and about 659 Hz.
    return pitch(out.left, 4800, 24000, kRate, 60.0, 1500.0);
}

TEST(Sound, KeysSoundAtTheirEqualTemperedPitch) {
    for (int key : {45, 57, 64, 69, 76}) {
        // Key 69 is 440 Hz and each twelve keys double it: key 57 gives 440 * 2^(-12/12) = 220 Hz,
        // accepted within 2.2 Hz. A semitone is about 6 percent, so a neighbouring key cannot
        // pass.
        double expected = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        EXPECT_NEAR(pitchOf(key, 0.5f), expected, expected * 0.01) << "key " << key;
    }
}

TEST(Sound, TuningOneRaisesByHalfASemitone) {
    double base = pitchOf(69, 0.5f);
    double up = pitchOf(69, 1.0f);
    double down = pitchOf(69, 0.0f);
    // A base of zero would make the divisions below meaningless, so the test stops here if no
    // pitch was found.
    ASSERT_GT(base, 0.0);
    // Half a semitone is 1/24 of an octave, a factor of about 1.0293. The tolerance of 0.002 is
    // roughly 3.4 cents, and the next line demands the same step downwards.
    EXPECT_NEAR(up / base, std::pow(2.0, 1.0 / 24.0), 0.002);
    EXPECT_NEAR(base / down, std::pow(2.0, 1.0 / 24.0), 0.002);
}

TEST(Sound, HarderPlayingIsLouder) {
    double last = 0.0;
    for (int velocity : {20, 60, 100, 127}) {
        PluginInstance plugin;
        plugin.start();
        plugin.note(0, 60, velocity);
        double level = rms(plugin.render(9600).left, 0, 9600);
        // Each level must exceed the one before by more than a fifth. The first velocity is
        // compared with 0.0 and so only has to sound at all.
        EXPECT_GT(level, last * 1.2) << "velocity " << velocity;
        last = level;
    }
}

TEST(Sound, KeyUpReleasesAndVelocityZeroCountsAsKeyUp) {
    for (bool zeroVelocity : {false, true}) {
        PluginInstance plugin;
        plugin.start();
        plugin.note(0, 60, 100);
        // The held level is taken from the second half of the block, away from the strike, and
        // serves as the yardstick for the released level.
        double held = rms(plugin.render(4800).left, 2400, 4800);
        if (zeroVelocity)
            plugin.note(0, 60, 0);
        else
            plugin.noteOff(0, 60);
        Stereo after = plugin.render(9600);
        // Measured from 0.1 s after the key-up, where less than one hundredth of the held level,
        // 40 dB down, may remain.
        EXPECT_LT(rms(after.left, 4800, 9600), 0.01 * held) << "velocity zero: " << zeroVelocity;
    }
}

TEST(Sound, SustainPedalHoldsReleasedKeysUntilItGoesUp) {
    struct Row {
        int pedalDown;
        int pedalUp;
    };
    // The first row uses the ends of the controller range, the second its switching point: 64 must
    // still count as down and 63 already as up.
    for (Row row : {Row{127, 0}, Row{64, 63}}) {
        PluginInstance plugin;
        plugin.start();
        plugin.controller(0, 64, row.pedalDown);
        plugin.note(0, 60, 100);
        double held = rms(plugin.render(4800).left, 2400, 4800);
        plugin.noteOff(0, 60);
        // Half the level is enough, because a held note goes on decaying while the pedal keeps it
        // alive.
        EXPECT_GT(rms(plugin.render(4800).left, 2400, 4800), 0.5 * held) << row.pedalDown;
        plugin.controller(0, 64, row.pedalUp);
        Stereo after = plugin.render(9600);
        EXPECT_LT(rms(after.left, 4800, 9600), 0.01 * held) << row.pedalUp;
    }
}

TEST(Sound, VolumeControllerScalesNewNotesExactly) {
    // 127 * 127 * 2e-5 against the reset value 0.2.
    StereoDouble out[2];
    for (int i = 0; i < 2; ++i) {
        PluginInstance plugin;
        plugin.start();
        // Only the second instance gets the controller, ahead of its note and on the same channel
        // 3; the first keeps the reset value as reference.
        if (i == 1)
            plugin.controller(0, 7, 127, 3);
        plugin.note(0, 72, 100, 3);
        out[i] = plugin.renderDouble(4800);
    }
    double worst = 0.0;
    // The expected ratio is 0.32258 / 0.2 = 1.6129. Rendering in double makes the 1e-9 tolerance
    // possible; float samples carry only about seven digits.
    EXPECT_NEAR(ratioOf(out[1].left, out[0].left, &worst), 127.0 * 127.0 * 2e-5 / 0.2, 1e-9);
    EXPECT_LT(worst, 1e-9);
}

TEST(Sound, VolumeParameterIsASquaredGain) {
    StereoDouble out[3];
    const float volume[3] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        PluginInstance plugin;
        plugin.setParameter(12, volume[i]);
        plugin.start();
        plugin.note(0, 60, 100);
        out[i] = plugin.renderDouble(4800);
    }
    double worst = 0.0;
    // Parameter value 0.5 must give 0.5 * 0.5 = 0.25 of the full-volume render, and a small
    // `worst` shows that the gain is the same at each compared sample.
    EXPECT_NEAR(ratioOf(out[1].right, out[0].right, &worst), 0.25, 1e-9);
    EXPECT_LT(worst, 1e-9);
    for (double v : out[2].left)
        ASSERT_EQ(v, 0.0);
}

TEST(Sound, HighKeysLeanRightAndLowKeysLeft) {
    for (int key : {30, 96}) {
        PluginInstance plugin;
        plugin.start();
        plugin.note(0, key, 100);
        Stereo out = plugin.render(9600);
        double left = rms(out.left, 0, 9600), right = rms(out.right, 0, 9600);
        // One key well below 60 and one well above it; the favoured side must be more than 1.5
        // times as strong, about 3.5 dB.
        if (key > 60)
            EXPECT_GT(right, 1.5 * left);
        else
            EXPECT_GT(left, 1.5 * right);
    }
}

// Correlation of the short-time levels of the two outputs.
double levelCorrelation(const Stereo& s, size_t from, size_t to) {
    std::vector<double> l, r;
    // Windows of 480 frames last 10 ms at 48 kHz, more than two periods of key 60, so their levels
    // follow the modulation and not the waveform. A shorter remainder at the end is dropped; 36000
    // to 96000 gives 125 windows.
    for (size_t at = from; at + 480 <= to; at += 480) {
        l.push_back(rms(s.left, at, at + 480));
        r.push_back(rms(s.right, at, at + 480));
    }
    double ml = 0, mr = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        ml += l[i] / l.size();
        mr += r[i] / r.size();
    }
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < l.size(); ++i) {
        xy += (l[i] - ml) * (r[i] - mr);
        xx += (l[i] - ml) * (l[i] - ml);
        yy += (r[i] - mr) * (r[i] - mr);
    }
    // If either side's level never changed, this would be 0/0. The resulting NaN fails both
    // comparisons in the caller, so a missing modulation cannot pass.
    return xy / std::sqrt(xx * yy);
}

TEST(Sound, AutopanSwingsTheSidesAgainstEachOtherAndTremoloTogether) {
    for (int program : {3, 4}) {
        PluginInstance plugin;
        plugin.dispatch(vst::effSetProgram, 0, program);
        plugin.setParameter(2, 1.0f); // long decay, so the swing dominates
        plugin.start();
        plugin.note(0, 60, 100);
        Stereo out = plugin.render(96000);
        // From the sustain on: the strike's own fall in level moves both sides.
        double c = levelCorrelation(out, 36000, 96000);
        // When one side rises while the other falls the correlation is negative; when both swing
        // together it is positive.
        if (program == 3)
            EXPECT_LT(c, -0.5) << "Autopan";
        else
            EXPECT_GT(c, 0.5) << "Tremolo";
    }
}

TEST(Sound, ProgramChangeSelectsAndSilencesOnAnyChannel) {
    PluginInstance plugin;
    plugin.start();
    plugin.note(0, 60, 100);
    plugin.render(2400);
    // Counted before the change so that the check below sees only the refresh that the program
    // change itself causes.
    int refreshes = plugin.host().count(vst::audioMasterUpdateDisplay);
    host::VstEventList list;
    // 0xC9 is a program change on the tenth channel, while the note was played on the first.
    list.addMidi(10, 0xC9, 4);
    plugin.send(list);
    Stereo out = plugin.render(2400);
    // The event carries frame 10, yet silence is expected from frame 0: the change acts when its
    // list arrives, not at its frame.
    EXPECT_EQ(peak(out.left, 0, 2400), 0.0);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 4);
    EXPECT_EQ(plugin.host().count(vst::audioMasterUpdateDisplay), refreshes + 1);
    list.clear();
    // With 99 programs the last valid number is 98, so 99 is the first one out of range. Both
    // requests must leave program 4 selected.
    list.addMidi(0, 0xC0, 99);
    list.addMidi(0, 0xC0, 127);
    plugin.send(list);
    plugin.render(512);
    EXPECT_EQ(plugin.dispatch(vst::effGetProgram), 4);
}

TEST(Sound, AllNotesOffFadesEverythingWithinAFewHundredthsOfASecond) {
    PluginInstance plugin;
    plugin.start();
    plugin.controller(0, 64, 127);
    for (int key : {40, 52, 60, 64, 67, 72, 84})
        plugin.note(0, key, 110);
    double before = rms(plugin.render(4800).left, 2400, 4800);
    // Sent on channel 11 although the keys and the pedal are on channel 0, and with the pedal
    // still down: neither may keep a note alive.
    plugin.controller(0, 123, 0, 11);
    Stereo out = plugin.render(9600);
    // After 0.05 s at most a thousandth of the level may remain, and after 0.1 s the output must
    // be exactly zero, with no faint tail left running.
    EXPECT_LT(rms(out.left, 2400, 4800), 1e-3 * before);
    EXPECT_EQ(peak(out.left, 4800, 9600), 0.0);
}

TEST(Sound, FloatAndDoubleRenderingAgreeToTheLastFloatBit) {
    // A phrase that exercises pedal, release, overdrive, treble and modulation.
    struct Phrase {
        int program;
        float overdrive;
    };
    for (Phrase p : {Phrase{1, 0.5f}, Phrase{3, 0.0f}, Phrase{4, 0.8f}}) {
        PluginInstance single, twice;
        for (PluginInstance* plugin : {&single, &twice}) {
            plugin->dispatch(vst::effSetProgram, 0, p.program);
            plugin->setParameter(6, p.overdrive);
            plugin->start();
        }
        std::vector<float> fl, fr;
        std::vector<double> dl, dr;
        for (int block = 0; block < 40; ++block) {
            for (PluginInstance* plugin : {&single, &twice}) {
                // Notes start in blocks 0, 8, 16, 24 and 32 and are released four blocks later.
                // The pedal is down from block 10 to 30, so key 56, struck in block 8 and let go
                // in block 12, rings on until the pedal rises.
                if (block % 8 == 0)
                    plugin->note(block % 3 * 100, 48 + block, 40 + 2 * block);
                if (block == 10)
                    plugin->controller(5, 64, 127);
                if (block % 8 == 4)
                    plugin->noteOff(17, 48 + block - 4);
                if (block == 30)
                    plugin->controller(0, 64, 0);
            }
            Stereo f = single.render(512);
            StereoDouble d = twice.renderDouble(512);
            fl.insert(fl.end(), f.left.begin(), f.left.end());
            fr.insert(fr.end(), f.right.begin(), f.right.end());
            dl.insert(dl.end(), d.left.begin(), d.left.end());
            dr.insert(dr.end(), d.right.begin(), d.right.end());
        }
        // Two silent renders would agree trivially, so the phrase must be audible first.
        ASSERT_GT(rms(fl, 0, fl.size()), 1e-3);
        size_t differing = 0;
        // Both instances received the same events, so each double sample, rounded to float, must
        // equal its float counterpart exactly. Counting the mismatches gives one report per phrase
        // instead of thousands.
        for (size_t i = 0; i < fl.size(); ++i)
            differing += (fl[i] != static_cast<float>(dl[i]) || fr[i] != static_cast<float>(dr[i]));
        EXPECT_EQ(differing, 0u) << "program " << p.program;
    }
}

} // namespace
} // namespace quillora::test
