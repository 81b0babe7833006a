// The one place where Plugin gets its editor. Null means the plug-in runs
// without one (has-editor flag clear, editor requests answer 0).
#pragma once

#include <memory>

namespace quillora {

class Editor;
class Plugin;

// UI thread, during Plugin's construction.
std::unique_ptr<Editor> createEditor(Plugin& plugin);

} // namespace quillora
