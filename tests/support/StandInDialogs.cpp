// Linked into every test program on Linux: before any test runs, the stand-in
// zenity and kdialog of stand-in-dialogs/ come first on the search path, so
// a file command that no test scripted shows no real dialog on the desktop
// the tests run on (it is cancelled). Tests that script dialogs put their
// own stand-in before these; the module under test looks the programs up on
// the same search path.
#include <cstdlib>
#include <string>

namespace {

[[maybe_unused]] const bool standInsFirst = [] {
    std::string path = QUILLORA_STAND_IN_DIALOGS;
    if (const char* old = std::getenv("PATH"); old != nullptr && *old != '\0')
        path += std::string(":") + old;
    return setenv("PATH", path.c_str(), 1) == 0;
}();

} // namespace
