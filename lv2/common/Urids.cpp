/*
 * Turns the URIs the plug-in needs into the host's integer ids, once, while a Urids is built. Each
 * URI goes through mapped to the host's callback, and from then on atom types, message keys and
 * state properties are compared as plain numbers. The ids belong to the host that gave them, so
 * what is saved must name the URI and not the number.
 */
#include "lv2/common/Urids.h"

#include "lv2/Lv2Names.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

namespace quillora::lv2 {

namespace {
LV2_URID mapped(const LV2_URID_Map& map, const char* uri) {
    return map.map(map.handle, uri);
}
} // namespace

// Members are initialized in the order Urids.h declares them, whatever the order here, so the two
// lists are kept alike. An id declared there but left out here would hold an indeterminate number.
Urids::Urids(const LV2_URID_Map& m)
    : atomObject(mapped(m, LV2_ATOM__Object)), atomInt(mapped(m, LV2_ATOM__Int)),
      atomLong(mapped(m, LV2_ATOM__Long)), atomFloat(mapped(m, LV2_ATOM__Float)),
      atomString(mapped(m, LV2_ATOM__String)), atomPath(mapped(m, LV2_ATOM__Path)),
      atomTuple(mapped(m, LV2_ATOM__Tuple)), atomVector(mapped(m, LV2_ATOM__Vector)),
      atomSequence(mapped(m, LV2_ATOM__Sequence)),
      atomEventTransfer(mapped(m, LV2_ATOM__eventTransfer)),
      midiEvent(mapped(m, LV2_MIDI__MidiEvent)), stateChanged(mapped(m, LV2_STATE__StateChanged)),
      bankProperty(mapped(m, kBankProperty)), programProperty(mapped(m, kProgramProperty)),
      presetProperty(mapped(m, kPresetProperty)), hello(mapped(m, QUILLORA_LV2_NS "Hello")),
      goodbye(mapped(m, QUILLORA_LV2_NS "Goodbye")),
      selectProgram(mapped(m, QUILLORA_LV2_NS "SelectProgram")),
      rename(mapped(m, QUILLORA_LV2_NS "Rename")),
      fileCommand(mapped(m, QUILLORA_LV2_NS "FileCommand")),
      programShown(mapped(m, QUILLORA_LV2_NS "ProgramShown")),
      names(mapped(m, QUILLORA_LV2_NS "Names")), voices(mapped(m, QUILLORA_LV2_NS "Voices")),
      fileResult(mapped(m, QUILLORA_LV2_NS "FileResult")),
      number(mapped(m, QUILLORA_LV2_NS "number")), values(mapped(m, QUILLORA_LV2_NS "values")),
      name(mapped(m, QUILLORA_LV2_NS "name")), command(mapped(m, QUILLORA_LV2_NS "command")),
      path(mapped(m, QUILLORA_LV2_NS "path")), result(mapped(m, QUILLORA_LV2_NS "result")),
      count(mapped(m, QUILLORA_LV2_NS "count")) {}

} // namespace quillora::lv2
