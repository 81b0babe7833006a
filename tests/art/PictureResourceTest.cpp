// The pictures are in the binary as resources of type "DATA" under their names,
// with the same bytes as the embedded copies, also when the resources come in
// through a static library as they do through the Windows back-end.
#include "art/ModuleResource.h"
#include "resources/Pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(PictureResources, HoldTheSevenPicturesUnderTypeData) {
    for (const char* name :
         {"BACKGROUND", "KNOB", "MENUACTIVE", "MENUINACTIVE", "NEXT", "PREV", "SPLASHSCREEN"}) {
        SCOPED_TRACE(name);
        auto resource = arttest::programDataResource(name);
        auto embedded = quillora::embeddedPicture(name);
        ASSERT_FALSE(resource.empty());
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), resource.begin(), resource.end()));
    }
    // Resource names are looked up ignoring case, as the editor does.
    EXPECT_FALSE(arttest::programDataResource("Background").empty());
    EXPECT_TRUE(arttest::programDataResource("FOREGROUND").empty());
}

} // namespace
