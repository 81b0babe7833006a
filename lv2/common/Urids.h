// The URIs the DSP and the UI speak in, mapped once per instance through the
// host's urid:map. Construction only on the instantiating thread; reads from
// any thread.
#pragma once

#include <lv2/urid/urid.h>

namespace quillora::lv2 {

struct Urids {
    explicit Urids(const LV2_URID_Map& map);

    // LV2's own.
    LV2_URID atomObject, atomInt, atomLong, atomFloat, atomString, atomPath, atomTuple, atomVector,
        atomSequence, atomEventTransfer, midiEvent, stateChanged;
    // State properties (lv2/Lv2Names.h).
    LV2_URID bankProperty, programProperty, presetProperty;
    // Message types: UI to DSP, then DSP to UI.
    LV2_URID hello, goodbye, selectProgram, rename, fileCommand;
    LV2_URID programShown, names, voices, fileResult;
    // Message keys.
    LV2_URID number, values, name, command, path, result, count;
};

} // namespace quillora::lv2
