// What the exported entry function does: ask the host's version, build one
// Plugin, hand back its effect record. Nothing thrown leaves it.
#pragma once

#include "vst/VstAbi.h"

namespace quillora {

// Null when there is no callback, the host answers 0 to audioMasterVersion,
// or the plug-in cannot be built. UI thread.
vst::AEffect* createEffect(vst::HostCallback audioMaster);

} // namespace quillora
