// The module's entry function for Windows hosts. Quillora.def exports it under
// its own name and as "main".
#include "plugin/CreateEffect.h"

extern "C" vst::AEffect* VSTPluginMain(vst::HostCallback audioMaster) {
    return quillora::createEffect(audioMaster);
}
