#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "support/test_env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dirent.h>
#include <unistd.h>

namespace {
// The threads of this process (its entries in /proc/self/task).
int ThreadCount() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 1;
    int count = 0;
    while (const dirent* e = readdir(dir))
        if (e->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}
}  // namespace
#endif

int main(int argc, char** argv) {
    // Test discovery may run the binary without the test environment. The offscreen screen is
    // that of a small laptop (1366 x 768), the smallest a window must fit on.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") == 0) {
        const std::string offscreen = "offscreen:configfile=" + SourcePath("tests/support/qt/offscreen_screen.json");
        setenv("QT_QPA_PLATFORM", offscreen.c_str(), 1);
    }
    // Captions are measured with the same fonts on every machine (support/qt/fonts.conf).
    setenv("FONTCONFIG_FILE", ZORV_TEST_FONTS_CONF, 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
#if defined(__SANITIZE_ADDRESS__)
    // Qt's pool threads (picture conversions use them) are detached: the application's end tells
    // them to finish, and they end a moment later on their own. The leak check at exit stops every
    // thread, and one ending meanwhile can crash it: it runs once they are gone (at most 2 s).
    for (int i = 0; i < 200 && ThreadCount() > 1; ++i) usleep(10 * 1000);
#endif
    return result;
}
