// The one place where Plugin gets its editor. Null means the plug-in runs
// without one (has-editor flag clear, editor requests answer 0).
#pragma once

#include <memory>

namespace vst {
class AudioEffect;
}

namespace quillora {

class Editor;
class InstrumentControl;

// UI thread, during Plugin's construction: an editor on `control`, owned by
// `effect`.
std::unique_ptr<Editor> createEditor(InstrumentControl& control, vst::AudioEffect& effect);

} // namespace quillora
