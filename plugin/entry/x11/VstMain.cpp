// The module's entry function for Linux hosts, also exported as "main" for
// older ones. A C++ function cannot be called main, so that name is an
// assembler-level alias. The version script keeps every other symbol local.
#include "plugin/CreateEffect.h"

#define QUILLORA_EXPORT __attribute__((visibility("default")))

extern "C" QUILLORA_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback audioMaster) {
    return quillora::createEffect(audioMaster);
}

extern "C" QUILLORA_EXPORT vst::AEffect*
vstPluginMainAlias(vst::HostCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
