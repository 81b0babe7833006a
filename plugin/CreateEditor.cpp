/*
 * Builds the Editor; anything thrown passes to Plugin, which then runs without one.
 */
#include "plugin/CreateEditor.h"

#include "editor/Editor.h"

namespace quillora {

std::unique_ptr<Editor> createEditor(InstrumentControl& control, vst::AudioEffect& effect) {
    return std::make_unique<Editor>(control, &effect);
}

} // namespace quillora
