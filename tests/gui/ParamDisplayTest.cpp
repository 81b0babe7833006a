// The parameter display's own text, used when no value-to-text function is set.
#include "gui/CParamDisplay.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

std::string defaultText(float value) {
    gui::CParamDisplay display(gui::CRect(0, 0, 40, 14));
    display.setValue(value);
    return display.getDisplayText();
}

TEST(ParamDisplay, ShowsTheValueWithTwoDecimals) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.50"}, {1.0f, "1.00"}, {0.0f, "0.00"}, {0.125f, "0.12"}, {0.996f, "1.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(defaultText(c.value), c.text) << c.value;
}

// Hosts may switch the process to a locale with a decimal comma; our text must not follow.
TEST(ParamDisplay, KeepsTheFullStopUnderACommaLocale) {
    const char* found = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "German"})
        if ((found = std::setlocale(LC_NUMERIC, name)) != nullptr)
            break;
    if (found == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma here";
    const std::string text = defaultText(0.5f);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(text, "0.50");
}

} // namespace
