// The temporary files a render writes beside its target before it replaces
// it: hidden, named for the writing process (.quillora-render-PID[-N].part)
// and locked by it for as long as it runs, so that a later run can tell a
// file left by a killed render from one still being written. POSIX calls
// only.
#pragma once

#include <string>

namespace quillora::render {

// A new, empty temporary file in `folder` (mode 0600), open for writing and
// locked; its path goes to `path`. -1 with errno set when none can be made.
int createPartFile(const std::string& folder, std::string& path);

// Removes from `folder` the temporary files that no render will finish:
// this user's, named for a process that no longer runs, and locked by no
// one (a writer on another machine sharing the folder holds its lock).
// Never waits; what cannot be checked or removed is left alone.
void removeStalePartFiles(const std::string& folder);

} // namespace quillora::render
