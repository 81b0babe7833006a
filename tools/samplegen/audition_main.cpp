// samplegen-audition: renders listening material from a table file with the
// engine's playback rules. Usage: samplegen-audition TABLE OUTDIR
// Writes layers.wav (every range's root at soft, medium and hard, held),
// chromatic.wav (a run over the keyboard) and chords.wav.
#include "tools/samplegen/AuditionPlayer.h"
#include "tools/samplegen/TableFormat.h"
#include "tools/samplegen/WavFile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using quillora::samplegen::AuditionNote;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: samplegen-audition TABLE OUTDIR\n");
        return 2;
    }
    std::vector<std::int16_t> table(quillora::samplegen::kTableLength);
    std::ifstream in(argv[1], std::ios::binary);
    in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size() * 2));
    if (!in) {
        std::fprintf(stderr, "samplegen-audition: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr int kRate = 44100;
    const quillora::samplegen::AuditionPlayer player(table, kRate);
    const std::string dir = argv[2];
    bool ok = true;
    auto write = [&](const char* name, const std::vector<AuditionNote>& notes, double seconds) {
        ok &= quillora::samplegen::writeMonoWav(dir + "/" + name, player.render(notes, seconds),
                                                kRate);
    };

    std::vector<AuditionNote> layers;
    double t = 0.0;
    for (int root : {36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96})
        for (int velocity : {40, 64, 110}) {
            layers.push_back({t, 3.0, root, velocity});
            t += 3.5;
        }
    write("layers.wav", layers, t);

    std::vector<AuditionNote> run;
    t = 0.0;
    for (int key = 28; key <= 103; ++key) {
        run.push_back({t, 0.3, key, 64 + (key % 3) * 24});
        t += 0.2;
    }
    write("chromatic.wav", run, t + 1.0);

    std::vector<AuditionNote> chords;
    t = 0.0;
    const std::vector<std::vector<int>> shapes = {
        {36, 48, 55, 60, 64},     {41, 53, 57, 60, 65, 69},     {43, 55, 59, 62, 65, 71},
        {48, 60, 64, 67, 72, 76}, {57, 60, 64, 67, 71, 74, 79}, {72, 76, 79, 84, 88, 91, 96}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (int key : shapes[i])
            chords.push_back({t, 3.5, key, i % 2 ? 100 : 60});
        t += 4.0;
    }
    write("chords.wav", chords, t + 0.5);
    return ok ? 0 : 1;
}
