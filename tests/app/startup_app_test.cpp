// The real program started offscreen with a language switch: start-up chooses the language from
// the shipped files and the program shuts down in order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// The defaults describe a program that did not start: exit code -1 and no message loop.
struct ProgramRun {
    std::vector<std::string> steps;  // the "startup: " lines, without their times
    std::string stderrText;
    int exitCode = -1;
    bool reachedLoop = false;
};

// Runs the program in a folder tree of its own, with a copy of the shipped files and separate XDG
// folders, so the user's settings do not affect the result. It gathers stderr until the message
// loop is reported, asks the program to end, and cuts the steps out of the gathered text.
ProgramRun StartProgram(const std::string& languageSwitch) {
    TempDir root;
    const std::string prog = root.str() + "prog/";
    fs::create_directories(prog);
    fs::copy(SourcePath("files"), prog + "files", fs::copy_options::recursive);
    for (const char* d : {"config", "data", "cache", "runtime"}) fs::create_directories(root.str() + d);
    ::chmod((root.str() + "runtime").c_str(), 0700);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZORV_HOME", QString::fromStdString(prog));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(root.str() + "config"));
    env.insert("XDG_DATA_HOME", QString::fromStdString(root.str() + "data"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(root.str() + "cache"));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(root.str() + "runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZORV_STARTUP_TRACE", "1");
    env.insert("LANG", "ru_RU.UTF-8");  // the switch decides, not the system language

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(ZORV_APP_PATH), {QString::fromStdString(languageSwitch)});
    ProgramRun run;
    if (!p.waitForStarted(30000)) return run;
    QByteArray err;
    QElapsedTimer timer;
    timer.start();
    // Until the message loop runs (then ask the program to end) or the program ends by itself.
    while (p.state() != QProcess::NotRunning && timer.elapsed() < 60000) {
        p.waitForReadyRead(200);
        // The text is collected before it is searched, because one read may end in the middle of
        // the marker.
        err += p.readAllStandardError();
        if (err.contains("startup: MessageLoop")) {
            run.reachedLoop = true;
            // On Unix this sends SIGTERM; the program must turn it into an ordinary exit, since
            // the test expects code 0 and the shut-down steps.
            p.terminate();
            break;
        }
    }
    if (!p.waitForFinished(60000)) p.kill();
    err += p.readAllStandardError();
    run.stderrText = err.toStdString();
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // "startup: " is 9 characters long, and what follows a tab is dropped: "startup: ShutDown", a
    // tab and a time become "ShutDown".
    for (const QByteArray& line : err.split('\n'))
        if (line.startsWith("startup: ")) run.steps.push_back(line.mid(9).split('\t').front().trimmed().toStdString());
    return run;
}

// One switch with the language id and error title that the trace must then report.
struct LanguageCase {
    const char* sw;
    const char* id;
    const char* title;
};

class ProgramStart : public ::testing::TestWithParam<LanguageCase> {};

// The whole list of steps is compared, so a missing, extra or misplaced step fails the test.
TEST_P(ProgramStart, ChoosesTheLanguageAndShutsDownInOrder) {
    const LanguageCase& c = GetParam();
    ProgramRun run = StartProgram(c.sw);
    std::vector<std::string> expected = {
        "InitUnitDefaults",
        "StartUp",
        "CreateConstVar",
        "CreateConstLangV",
        "CreateGlobalVar",
        "CreateZorvVar",
        std::string("ConstLangV.LanguageId=") + c.id,
        "ConstLangV.LangIniFile=UtilityForMobileLanguage.ini",
        std::string("ConstLangV.MsgTitleError=") + c.title,
    };
    // The main window is part of this build: the program must reach its message loop.
    ASSERT_TRUE(run.reachedLoop) << run.stderrText;
    for (const char* s : {"CreatePrinterDialog", "CreateMainWindow", "ShowMainWindow", "MessageLoop"})
        expected.push_back(s);
    // This is not the exact reverse of start-up: ConstVar is created before ConstLangV and also
    // freed before it.
    for (const char* s : {"FreeTestWindow", "UnloadLangLibrary", "UnloadCmdsLibrary", "FreeZorvVar", "FreeGlobalVar",
                          "FreeConstVar", "FreeConstLangV", "ShutDown"})
        expected.push_back(s);
    EXPECT_EQ(run.steps, expected) << run.stderrText;
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // Searches all of stderr, including lines that are not start-up steps.
    EXPECT_EQ(run.stderrText.find("not available"), std::string::npos);
}

// The test name is the switch without its dash, "EN" for "-EN", since GoogleTest does not allow a
// dash in a name.
INSTANTIATE_TEST_SUITE_P(App, ProgramStart,
                         ::testing::Values(LanguageCase{"-EN", "1033", "Error"}, LanguageCase{"-CN", "2052", "错误"}),
                         [](const auto& info) { return std::string(info.param.sw + 1); });

}  // namespace
