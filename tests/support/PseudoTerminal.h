// POSIX test fixture: a pseudo-terminal whose controlling side stays open in
// the test (closed with the fixture) and whose terminal side is named, for a
// program under test to be handed as a terminal.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace quillora::test {

class PseudoTerminal {
public:
    PseudoTerminal() : master_(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            if (const char* name = ptsname(master_))
                path_ = name;
    }
    ~PseudoTerminal() {
        if (master_ >= 0)
            close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Whether both sides are ready; check before using either.
    bool opened() const { return !path_.empty(); }
    // The controlling side: what the terminal shows is read here.
    int master() const { return master_; }
    // The terminal side's path.
    const std::string& path() const { return path_; }

private:
    int master_;
    std::string path_;
};

} // namespace quillora::test
