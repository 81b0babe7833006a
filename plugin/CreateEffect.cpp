/*
 * Asks for the host's version before anything is built, so a refused host costs no construction.
 */
#include "plugin/CreateEffect.h"

#include "plugin/Plugin.h"

namespace quillora {

vst::AEffect* createEffect(vst::HostCallback audioMaster) {
    try {
        // The null test must come first, because the version query calls through this pointer.
        if (audioMaster == nullptr ||
            audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        auto* plugin = new Plugin(audioMaster);
        return plugin->getAeffect(); // the host's effClose deletes it
    } catch (...) {
        return nullptr;
    }
}

} // namespace quillora
