/*
 * Creates the editor on the heap; the caller becomes its sole owner.
 */
#include "plugin/CreateEditor.h"

#include "editor/Editor.h"

namespace quillora {

std::unique_ptr<Editor> createEditor(Plugin& plugin) {
    return std::make_unique<Editor>(plugin);
}

} // namespace quillora
