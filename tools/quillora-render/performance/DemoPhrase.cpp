#include "DemoPhrase.h"

#include <algorithm>
#include <initializer_list>

namespace quillora::render {

namespace {

class Phrase {
public:
    void note(double at, int key, int velocity, double length) {
        add(at, 0x90, key, velocity, 1);
        add(at + length, 0x80, key, 0, 0); // key-ups first when times meet
    }
    void chord(double at, std::initializer_list<int> keys, int velocity, double length,
               double spread = 0.012) {
        double t = at;
        for (int key : keys) {
            note(t, key, velocity, length - (t - at));
            t += spread; // a hand never strikes all keys at once
        }
    }
    void pedal(double at, bool down) { add(at, 0xB0, 64, down ? 127 : 0, down ? 2 : 0); }
    void program(double at, int number) { add(at, 0xC0, number, 0, 0); }

    MidiSequence finish(double end) {
        std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.m.seconds != b.m.seconds ? a.m.seconds < b.m.seconds : a.rank < b.rank;
        });
        MidiSequence s;
        for (const Item& i : items_)
            s.messages.push_back(i.m);
        s.endSeconds = end;
        return s;
    }

private:
    struct Item {
        TimedMessage m;
        int rank;
    };
    void add(double at, int status, int d1, int d2, int rank) {
        items_.push_back({{at, static_cast<std::uint8_t>(status), static_cast<std::uint8_t>(d1),
                           static_cast<std::uint8_t>(d2)},
                          rank});
    }
    std::vector<Item> items_;
};

} // namespace

MidiSequence demoPhrase() {
    Phrase p;
    // 1. "Orvella": an arpeggio that climbs the keyboard from F1 to C7 while
    // the touch grows from a whisper to a strike (soft and hard layers).
    p.program(0.0, 0);
    const int climb[] = {29, 36, 41, 45, 48, 53, 57, 60, 64, 65, 69, 72, 76, 77, 81, 84, 88, 96};
    double t = 0.1;
    for (int i = 0; i < 18; ++i) {
        p.note(t, climb[i], 24 + i * 6, 0.42);
        t += 0.24;
    }
    p.note(t + 0.05, 29, 122, 1.1); // a hard low note and a hard high one
    p.note(t + 0.05, 100, 118, 0.9);

    // 2. Pedalled chords: Dm9, G13, Cmaj9 with a melody on top, soft then hard.
    t = 5.8;
    p.pedal(t - 0.05, true);
    p.chord(t, {38, 50, 53, 57, 60, 64}, 52, 0.5);
    p.note(t + 0.6, 69, 70, 0.3);
    p.note(t + 0.9, 72, 76, 0.3);
    p.note(t + 1.2, 74, 84, 0.5);
    p.pedal(t + 1.75, false);
    p.pedal(t + 1.8, true);
    p.chord(t + 1.8, {43, 53, 57, 59, 64, 69}, 88, 0.5);
    p.note(t + 2.4, 76, 96, 0.3);
    p.note(t + 2.7, 74, 92, 0.3);
    p.pedal(t + 3.15, false);
    p.pedal(t + 3.2, true);
    p.chord(t + 3.2, {36, 48, 52, 55, 59, 62, 64}, 116, 0.6);
    p.note(t + 3.9, 79, 100, 0.6);
    p.pedal(t + 5.0, false);

    // 3. "Autopan": held chords, so the sound swings between the speakers.
    t = 11.4;
    p.program(t - 0.1, 3);
    p.pedal(t, true);
    p.chord(t, {46, 58, 62, 65, 69}, 80, 1.2, 0.03);
    p.note(t + 1.3, 74, 72, 0.6);
    p.pedal(t + 1.95, false);
    p.pedal(t + 2.0, true);
    p.chord(t + 2.0, {45, 55, 60, 64, 67}, 86, 1.2, 0.03);
    p.pedal(t + 4.0, false);

    // 4. "Tremolo": a vamp that ends on a long pedalled chord.
    t = 16.0;
    p.program(t - 0.1, 4);
    p.chord(t, {41, 57, 60, 64}, 90, 0.45);
    p.chord(t + 0.6, {43, 58, 62, 65}, 84, 0.45);
    p.chord(t + 1.2, {45, 60, 64, 67}, 96, 0.45);
    p.pedal(t + 1.75, true);
    p.chord(t + 1.8, {29, 41, 57, 60, 64, 67, 72}, 104, 1.5, 0.02);
    p.note(t + 2.4, 76, 70, 0.8);
    p.note(t + 3.1, 79, 64, 1.0);
    p.pedal(t + 4.6, false);
    return p.finish(t + 4.6);
}

} // namespace quillora::render
