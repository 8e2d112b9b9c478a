#include <QApplication>
#include <QThreadPool>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "support/test_env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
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
    QApplication app(argc, argv);
    // Qt's pool threads (picture conversions use them) are detached threads that end on their own
    // once idle: one ending while the leak check stops every thread can crash the check. They are
    // kept until the end, and the leak check runs while the program is still whole, every thread
    // of it waiting (what the application still holds is reachable, no leak).
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    return result;
}
