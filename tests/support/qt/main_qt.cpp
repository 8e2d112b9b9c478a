#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "support/test_env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <QDir>
#include <QLibraryInfo>
#include <dlfcn.h>

namespace {
// Qt unloads the image-format plugins it loaded when the application ends; their thread-local
// storage goes with them, and the leak check at exit, walking every thread's thread-local
// storage, can then crash on what they left. The plugins are kept loaded to the end.
void KeepImagePluginsLoaded() {
    const QDir dir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/imageformats");
    for (const QString& name : dir.entryList({"*.so"}, QDir::Files))
        dlopen(dir.filePath(name).toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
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
#if defined(__SANITIZE_ADDRESS__)
    KeepImagePluginsLoaded();
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
