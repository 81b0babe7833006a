// The editor's program menu as the kit hands it to a back-end: four commands,
// a separator, 99 programs, a new column before entries 27, 53 and 79.
#pragma once

#include "gui/PlatformWindow.h"

#include <string>
#include <vector>

namespace test {

inline std::vector<gui::PlatformMenuItem> programMenu() {
    std::vector<gui::PlatformMenuItem> items;
    const char* commands[] = {"Load Preset...", "Save Preset...", "Load Bank...", "Save Bank...",
                              "-"};
    for (int i = 0; i < 104; ++i) {
        gui::PlatformMenuItem item;
        if (i < 5) {
            item.title = commands[i];
        } else {
            item.title = "Program ";
            item.title += std::to_string(i - 4);
        }
        item.separator = i == 4;
        item.columnBreak = i == 26 || i == 52 || i == 78;
        items.push_back(item);
    }
    items[7].checked = true;
    return items;
}

} // namespace test
