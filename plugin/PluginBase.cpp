/*
 * Fixes one of two life-cycle routes at construction: Tracktion starts and stops the plug-in
 * through open and close, other hosts through resume and suspend.
 */
#include "plugin/PluginBase.h"

#include <cstring>

namespace quillora {

PluginBase::PluginBase(vst::HostCallback audioMaster, vst::int32 numPrograms, vst::int32 numParams)
    : vst::AudioEffectX(audioMaster, numPrograms, numParams) {
    hostIsTracktion = isHostTracktion();
    resumed = false;
}

vst::int32 PluginBase::isHostTracktion() {
    // Hosts may write up to 64 characters and the terminator; 80 leaves room.
    char product[80];
    std::memset(product, 0, sizeof(product));
    getHostProductString(product);
    // Compares nine characters without a terminator, so a longer product name beginning with
    // Tracktion matches too.
    return std::memcmp(product, "Tracktion", 9) == 0 ? 1 : 0;
}

void PluginBase::open() {
    resumed = false;
    if (hostIsTracktion)
        start();
}

void PluginBase::resume() {
    resumed = true;
    if (!hostIsTracktion)
        start();
}

void PluginBase::suspend() {
    // Without the resumed test, a suspend before the first resume would call stop with no start
    // before it.
    if (!hostIsTracktion && resumed)
        stop();
}

void PluginBase::close() {
    if (hostIsTracktion)
        stop();
}

} // namespace quillora
