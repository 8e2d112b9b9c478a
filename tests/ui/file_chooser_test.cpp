// The windows' description-and-mask filters become Qt name filters for the open-file dialog.
#include "ui/common/file_chooser.h"

#include <gtest/gtest.h>

TEST(FileChooserFilter, DescriptionAndMaskPairsBecomeQtNameFilters) {
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"*.bin,*.prtf|*.bin;*.prtf", "*.bin,*.prtf (*.bin *.prtf)"},
        {"Fonts|*.ttf|All files|*.*", "Fonts (*.ttf);;All files (*.*)"},
        {"Text files (*.txt);;All files (*)", "Text files (*.txt);;All files (*)"},  // already Qt's
        {"", ""},
        {"Fonts|*.ttf|dangling", "Fonts (*.ttf)"},  // a description without masks is dropped
    };
    for (const auto& c : cases) EXPECT_EQ(QtNameFilter(c.filter), c.expected) << c.filter;
}
