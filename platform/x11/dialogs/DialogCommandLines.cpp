/*
 * Turns a dialog request into the argument vector of zenity or kdialog. The three builders begin
 * with start, which puts the tool's name, the owner window and the title in front, then add the
 * options that choose the dialog, spelled as that tool expects them. Titles and texts go in as
 * vector elements without shell quoting, so spaces and quotes in them need no escaping.
 */
#include "DialogCommandLines.h"

#include "presets/ProgramFiles.h"

#include <cstdint>
#include <initializer_list>

namespace quillora {
namespace {

// Joins pieces without operator+ chains (which trip GCC 12's -Wrestrict).
std::string concat(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces)
        out.append(p);
    return out;
}

std::string_view toolName(DialogTool tool) {
    return tool == DialogTool::zenity ? "zenity" : "kdialog";
}

// The host's window as a decimal X11 window id; nothing when there is none.
void addOwner(Arguments& args, DialogTool tool, NativeOwner owner) {
    if (owner == nullptr)
        return;
    const std::string id = std::to_string(reinterpret_cast<std::uintptr_t>(owner));
    // The zenity form joins option and value in one element, the kdialog form uses two: window
    // 4096 gives "--attach=4096" or "--attach", "4096".
    if (tool == DialogTool::zenity) {
        args.push_back(concat({"--attach=", id}));
    } else {
        args.push_back("--attach");
        args.push_back(id);
    }
}

Arguments start(DialogTool tool, NativeOwner owner, std::string_view title) {
    Arguments args{std::string(toolName(tool))};
    addOwner(args, tool, owner);
    if (tool == DialogTool::zenity) {
        args.push_back(concat({"--title=", title}));
    } else {
        args.push_back("--title");
        args.push_back(std::string(title));
    }
    return args;
}

} // namespace

// Only the exact pattern "*.*" is rewritten; anything else, such as "*.txt", comes back unchanged.
std::string globPattern(std::string_view pattern) {
    return pattern == "*.*" ? std::string("*") : std::string(pattern);
}

Arguments fileDialogArguments(DialogTool tool, NativeOwner owner,
                              const FileDialogRequest& request) {
    const bool save = request.kind == FileDialogKind::save;
    Arguments args = start(tool, owner, request.title);
    if (tool == DialogTool::zenity) {
        args.push_back("--file-selection");
        if (save) {
            args.push_back("--save");
            if (request.flags & FileDialogFlag::overwritePrompt)
                args.push_back("--confirm-overwrite");
        }
        // A filter labelled "All files" with pattern "*.*" becomes "--file-filter=All files | *".
        for (const FileFilter& f : request.filters)
            args.push_back(concat({"--file-filter=", f.label, " | ", globPattern(f.pattern)}));
        return args;
    }
    // kdialog: one "pattern|label" line per filter; its save dialog always
    // confirms overwriting.
    std::string filter;
    for (const FileFilter& f : request.filters) {
        // The line break goes between filters only, so none trails; without filters the string
        // stays empty and is still passed.
        if (!filter.empty())
            filter += '\n';
        filter += concat({globPattern(f.pattern), "|", f.label});
    }
    args.push_back(save ? "--getsavefilename" : "--getopenfilename");
    // kdialog takes the start folder and the filter by position, so the folder must come first
    // even though it is just the current one.
    args.push_back(".");
    args.push_back(filter);
    return args;
}

Arguments questionArguments(DialogTool tool, NativeOwner owner, std::string_view title,
                            std::string_view text) {
    Arguments args = start(tool, owner, title);
    if (tool == DialogTool::zenity) {
        // Without --no-markup zenity would read "&" or "<" in a file name as markup.
        args.insert(args.end(), {"--question", "--no-markup", concat({"--text=", text})});
    } else {
        args.insert(args.end(), {"--warningyesno", std::string(text)});
    }
    return args;
}

Arguments errorArguments(DialogTool tool, NativeOwner owner, std::string_view text) {
    Arguments args = start(tool, owner, kErrorCaption);
    if (tool == DialogTool::zenity) {
        args.insert(args.end(), {"--error", "--no-markup", concat({"--text=", text})});
    } else {
        args.insert(args.end(), {"--error", std::string(text)});
    }
    return args;
}

std::filesystem::path withDefaultExtension(std::filesystem::path chosen,
                                           std::string_view extension) {
    // With extension "txt", "notes" becomes "notes.txt", while "notes.v2" stays as it is because
    // ".v2" already counts as an extension. A path ending in a slash has no file name and is left
    // alone too.
    if (!extension.empty() && !chosen.filename().empty() && !chosen.has_extension())
        chosen += concat({".", extension});
    return chosen;
}

} // namespace quillora
