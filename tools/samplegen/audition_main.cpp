// samplegen-audition: renders the listening scenes from a table file with a
// plain playback of the engine's rules. Usage: samplegen-audition TABLE OUTDIR
#include "tools/samplegen/AuditionPlayer.h"
#include "tools/samplegen/AuditionScenes.h"
#include "tools/samplegen/TableFormat.h"
#include "tools/samplegen/WavFile.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: samplegen-audition TABLE OUTDIR\n");
        return 2;
    }
    std::vector<std::int16_t> table(quillora::samplegen::kTableLength);
    std::ifstream in(argv[1], std::ios::binary);
    // The count is in bytes, two per sample, and they land in the vector as they are, so the file
    // must have the machine's byte order. A file shorter than the table sets the stream's fail
    // bit, which the check below reports. Bytes beyond the table are not looked at.
    in.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size() * 2));
    if (!in) {
        std::fprintf(stderr, "samplegen-audition: cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr int kRate = 44100;
    const quillora::samplegen::AuditionPlayer player(table, kRate);
    bool ok = true;
    // The &= evaluates writeWav for each scene, so one failed file does not stop the rest and only
    // turns the exit code to 1.
    for (const auto& scene : quillora::samplegen::auditionScenes())
        ok &= quillora::samplegen::writeWav(std::string(argv[2]) + "/" + scene.name + ".wav",
                                            player.render(scene.notes, scene.seconds), 1, kRate);
    return ok ? 0 : 1;
}
