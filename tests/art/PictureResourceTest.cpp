// The pictures are in the binary as resources of type "DATA" under their names,
// with the same bytes as the embedded copies.
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

TEST(PictureResources, HoldTheSevenPicturesUnderTypeData) {
    HMODULE self = GetModuleHandleW(nullptr);
    for (const char* name :
         {"BACKGROUND", "KNOB", "MENUACTIVE", "MENUINACTIVE", "NEXT", "PREV", "SPLASHSCREEN"}) {
        SCOPED_TRACE(name);
        HRSRC found = FindResourceA(self, name, "DATA");
        ASSERT_NE(found, nullptr);
        HGLOBAL loaded = LoadResource(self, found);
        ASSERT_NE(loaded, nullptr);
        auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
        DWORD size = SizeofResource(self, found);
        auto embedded = quillora::embeddedPicture(name);
        ASSERT_EQ(size, embedded.size());
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), bytes));
    }
    // Resource names are looked up ignoring case, as the editor does.
    EXPECT_NE(FindResourceA(self, "Background", "DATA"), nullptr);
}

} // namespace
