// The plug-in built into the test program, its editor opened through the
// dispatcher on the headless back-end: the render that the module's editor in
// a real window is compared with. Driven with the same gestures, it must show
// the same pixels and tell its host the same.
#pragma once

#include "PluginInstance.h"
#include "platform/headless/HeadlessWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillora::test {

class HeadlessEditor {
public:
    HeadlessEditor();
    ~HeadlessEditor();
    HeadlessEditor(const HeadlessEditor&) = delete;
    HeadlessEditor& operator=(const HeadlessEditor&) = delete;

    PluginInstance& plugin() { return plugin_; }
    headless::HeadlessWindow& window() { return *parent_.window; }

    void open();
    void close();
    void idle();

    // The pointer first moves there, as a real pointer would before pressing.
    void press(int x, int y, int buttons);
    void moveTo(int x, int y, int buttons);
    void release(int x, int y, int buttons);
    void wheel(int x, int y, float distance);
    // The next menu that opens answers with `entry`.
    void answerMenu(int entry) { window().answerNextMenu(entry); }
    // Types into the open name edit and ends it with Enter.
    void typeAndEnter(const std::string& text);

    const std::vector<std::uint32_t>& pixels() { return window().screen(); }
    // How many pixels of a window read back (opaque) differ from this render;
    // all of them when the sizes differ.
    int differingPixels(const std::vector<std::uint32_t>& seen) {
        const std::vector<std::uint32_t>& expected = pixels();
        if (seen.size() != expected.size())
            return static_cast<int>(std::max(seen.size(), expected.size()));
        int differing = 0;
        for (std::size_t i = 0; i < seen.size(); ++i)
            differing += seen[i] != (expected[i] | 0xff000000u);
        return differing;
    }

private:
    PluginInstance plugin_;
    headless::HeadlessParent parent_;
    bool open_ = false;
};

} // namespace quillora::test
