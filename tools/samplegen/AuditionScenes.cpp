/*
 * Builds the scenes from fixed tables of keys and velocities. While a scene is being filled, its
 * seconds field is the time at which the next note or chord starts; once filled, it is the length
 * to render.
 */
#include "tools/samplegen/AuditionScenes.h"

namespace quillora::samplegen {

std::vector<AuditionScene> auditionScenes() {
    std::vector<AuditionScene> scenes;

    AuditionScene layers{"layers", {}, 0.0};
    for (int root : {36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96})
        for (int velocity : {40, 64, 110}) {
            // The velocities fall on either side of rowFor's limits of 48 and 80, so each row is
            // heard. Half a second is left for the release; 33 notes make 115.5 s.
            layers.notes.push_back({layers.seconds, 3.0, root, velocity});
            layers.seconds += 3.5;
        }
    scenes.push_back(layers);

    AuditionScene run{"chromatic", {}, 0.0};
    for (int key = 28; key <= 103; ++key) {
        // Velocities cycle through 64, 88 and 112, and each note overlaps the next by 0.1 s.
        run.notes.push_back({run.seconds, 0.3, key, 64 + (key % 3) * 24});
        run.seconds += 0.2;
    }
    // Room for the last note, which ends 0.1 s after this point, to die away.
    run.seconds += 1.0;
    scenes.push_back(run);

    AuditionScene chords{"chords", {}, 0.0};
    const std::vector<std::vector<int>> shapes = {
        {36, 48, 55, 60, 64},     {41, 53, 57, 60, 65, 69},     {43, 55, 59, 62, 65, 71},
        {48, 60, 64, 67, 72, 76}, {57, 60, 64, 67, 71, 74, 79}, {72, 76, 79, 84, 88, 91, 96}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // The notes of a chord share one start time; chords alternate between velocity 60 and 100.
        for (int key : shapes[i])
            chords.notes.push_back({chords.seconds, 3.5, key, i % 2 ? 100 : 60});
        chords.seconds += 4.0;
    }
    chords.seconds += 0.5;
    scenes.push_back(chords);

    // One long note per range at medium strength: many loop passes.
    AuditionScene held{"held", {}, 0.0};
    for (int root : {36, 43, 48, 55, 60, 67, 72, 79, 84, 91, 96}) {
        held.notes.push_back({held.seconds, 6.0, root, 70});
        held.seconds += 6.5;
    }
    scenes.push_back(held);
    return scenes;
}

} // namespace quillora::samplegen
