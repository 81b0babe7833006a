#include "plugin/CreateEditor.h"

namespace quillora {

std::unique_ptr<vst::AEffEditor> createEditor(Plugin& /*plugin*/) {
    return nullptr; // no editor yet: the instrument works without one
}

} // namespace quillora
