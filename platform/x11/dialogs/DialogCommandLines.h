// Argument vectors for the desktop's dialog helpers, zenity and kdialog: the
// file dialog, the overwrite question and the error message. Pure functions;
// nothing here runs a program.
#pragma once

#include "presets/FileDialogs.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

enum class DialogTool { zenity, kdialog };

using Arguments = std::vector<std::string>; // args[0] is the tool's name

Arguments fileDialogArguments(DialogTool tool, NativeOwner owner, const FileDialogRequest& request);
Arguments questionArguments(DialogTool tool, NativeOwner owner, std::string_view title,
                            std::string_view text);
Arguments errorArguments(DialogTool tool, NativeOwner owner, std::string_view text);

// "*.*" means every file on Windows; as a glob it would miss names without a dot.
std::string globPattern(std::string_view pattern);

// The path as chosen, with the request's default extension added when the
// name has none (what the Windows dialog does).
std::filesystem::path withDefaultExtension(std::filesystem::path chosen,
                                           std::string_view extension);

} // namespace quillora
