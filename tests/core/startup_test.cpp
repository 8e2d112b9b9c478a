#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/ftna.h"
#include "core/language.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

void WriteMarker(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "x";
}

struct MarkerCase {
    const char* name;
    bool first, second;
    std::vector<bool> answers;  // developer prompt, factory prompt
    std::vector<std::string> prompts;
    bool devAfterStartUp, isDeveloperMode;
    int areaFlag;
    bool factoryMode;
};

class MarkerMatrix : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerMatrix, PromptsAndModes) {
    const MarkerCase& c = GetParam();
    TestContext t;
    if (c.first) WriteMarker(DevMarkerPath(t.ctx));
    if (c.second) WriteMarker(DevMarker2Path(t.ctx));
    for (bool a : c.answers) t.boxes->okCancelAnswers.push_back(a);

    StartUp(t.ctx);

    ASSERT_EQ(t.boxes->Texts(), c.prompts);
    for (const auto& box : t.boxes->boxes) {
        EXPECT_EQ(box.kind, "okcancel");
        EXPECT_EQ(box.icon, MsgIcon::Question);
        EXPECT_TRUE(box.cancelIsDefault);
        EXPECT_TRUE(box.topmost);
        EXPECT_EQ(box.title, "");  // the language texts are not loaded yet
    }
    EXPECT_EQ(t.ctx.DeveloperMode, c.devAfterStartUp);
    EXPECT_EQ(t.ctx.AreaFlag, c.areaFlag);
    EXPECT_EQ(t.ctx.FactoryMode, c.factoryMode);
    EXPECT_EQ(IsDeveloperMode(t.ctx), c.isDeveloperMode);
    EXPECT_EQ(t.ctx.DeveloperMode, c.isDeveloperMode);
    ShutDown(t.ctx);
}

const std::vector<std::string> BothPrompts = {"Ener DMode?", "Ener Factory Mode?"};

INSTANTIATE_TEST_SUITE_P(
    StartUp, MarkerMatrix,
    ::testing::Values(MarkerCase{"None", false, false, {}, {}, false, false, 1, false},
                      MarkerCase{"FirstOnlyCancelBoth", true, false, {false, false}, BothPrompts, false, false, 1, false},
                      MarkerCase{"FirstOnlyOkBoth", true, false, {true, true}, BothPrompts, true, true, 0, true},
                      MarkerCase{"FirstOnlyFactoryOnly", true, false, {false, true}, BothPrompts, false, false, 0, true},
                      MarkerCase{"FirstOnlyDeveloperOnly", true, false, {true, false}, BothPrompts, true, true, 1, false},
                      MarkerCase{"BothDeveloperCancelled", true, true, {false, false}, BothPrompts, false, true, 1, false},
                      MarkerCase{"SecondOnly", false, true, {}, {}, false, false, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, FactoryAnswerIsCarriedIntoTheToolStateObject) {
    TestContext t;
    t.UseShippedFiles();
    WriteMarker(DevMarkerPath(t.ctx));
    t.boxes->okCancelAnswers = {false, true};
    StartUp(t.ctx);
    CreateGlobalObjects(t.ctx);
    ASSERT_TRUE(t.ctx.ZorvVar);
    EXPECT_EQ(t.ctx.ZorvVar->AreaFlag, 0);
    EXPECT_TRUE(t.ctx.ZorvVar->FactoryMode);
    EXPECT_TRUE(t.ctx.ZorvVar->IsFactoryMode());
    // Later changes of the globals do not reach the object.
    t.ctx.AreaFlag = 1;
    EXPECT_EQ(t.ctx.ZorvVar->AreaFlag, 0);
    FreeGlobalObjects(t.ctx);
}

TEST(StartUp, MarkerInAFolderOthersCanWriteIsIgnored) {
    TestContext t;
    WriteMarker(DevMarkerPath(t.ctx));
    WriteMarker(DevMarker2Path(t.ctx));
    WriteMarker(ThirdMarkerPath(t.ctx));
    ASSERT_TRUE(DevMarkerExists(t.ctx));
    ASSERT_TRUE(ThirdMarkerExists(t.ctx));
    for (const std::string& dir : {DevMarkerDir(t.ctx), t.ctx.Env.DevMarkerRoot}) {
        ::chmod(dir.c_str(), 0777);
        EXPECT_FALSE(DevMarkerExists(t.ctx)) << dir;
        EXPECT_FALSE(ThirdMarkerExists(t.ctx)) << dir;
        EXPECT_FALSE(IsDeveloperMode(t.ctx)) << dir;
        ::chmod(dir.c_str(), 0755);
    }
    StartUp(t.ctx);
    EXPECT_EQ(t.boxes->boxes.size(), 2u);  // private again: the prompts come
    ShutDown(t.ctx);
}

TEST(StartUp, MarkerNames) {
    TestContext t;
    const std::string root = t.ctx.Env.DevMarkerRoot;
    EXPECT_EQ(DevMarkerPath(t.ctx), root + "mk46351526473915/rpack47362951468320.txt");
    EXPECT_EQ(DevMarker2Path(t.ctx), t.ctx.Env.ProgramDir + "k58264731950264.txt");
    EXPECT_EQ(ThirdMarkerPath(t.ctx), root + "mk46351526473915/rpack47362951468320-" + ThirdMarkerSuffix);
    EXPECT_FALSE(ThirdMarkerExists(t.ctx));
    WriteMarker(ThirdMarkerPath(t.ctx));
    EXPECT_TRUE(ThirdMarkerExists(t.ctx));
    EXPECT_FALSE(DevMarkerExists(t.ctx));  // the third marker is not the first
    EXPECT_EQ(GetTestModeTag(), "(TEST_DBGF1OFREALISY)");
}

struct SwitchCase {
    const char* name;
    std::vector<std::string> args;  // after the program path
    bool programmer, dealer, technical, service;
};

class RoleSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RoleSwitches, ExactCaseAnyPosition) {
    const SwitchCase& c = GetParam();
    TestContext t;
    for (const auto& a : c.args) t.ctx.Env.CommandLine.push_back(a);
    StartUp(t.ctx);
    EXPECT_EQ(t.ctx.SwitchProgrammer, c.programmer);
    EXPECT_EQ(t.ctx.SwitchDealer, c.dealer);
    EXPECT_EQ(t.ctx.SwitchTechnical, c.technical);
    EXPECT_EQ(t.ctx.SwitchCustomerServicePeople, c.service);
    ShutDown(t.ctx);
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, RoleSwitches,
    ::testing::Values(SwitchCase{"None", {}, false, false, false, false},
                      SwitchCase{"ProgrammerFirst", {"-SwitchProgrammer"}, true, false, false, false},
                      SwitchCase{"ProgrammerLast", {"-EN", "x", "-SwitchProgrammer"}, true, false, false, false},
                      SwitchCase{"OtherCase", {"-switchprogrammer", "-SWITCHPROGRAMMER"}, false, false, false, false},
                      SwitchCase{"WithSuffix", {"-SwitchProgrammer2", " -SwitchProgrammer"}, false, false, false, false},
                      SwitchCase{"AllFour",
                                 {"-SwitchDealer", "-SwitchTechnical", "-SwitchCustomerServicePeople",
                                  "-SwitchProgrammer"},
                                 true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUp, ProgramPathItselfIsCompared) {
    TestContext t;
    t.ctx.Env.CommandLine = {"-SwitchProgrammer"};
    StartUp(t.ctx);
    EXPECT_TRUE(t.ctx.SwitchProgrammer);
    ShutDown(t.ctx);
}

TEST(StartUp, ResultFolderLockAndFeatureSets) {
    TestContext t;
    StartUp(t.ctx);
    EXPECT_EQ(t.ctx.PgmOrCdrDir, t.ctx.Env.ProgramDir + "PgmOrCdr/");
    EXPECT_TRUE(fs::is_directory(t.ctx.PgmOrCdrDir));
    EXPECT_TRUE(t.ctx.DebugLogLock);
    ASSERT_TRUE(t.ctx.CurFtnA);
    EXPECT_STREQ(t.ctx.CurFtnA->ClassName(), "TFtnABase");
    EXPECT_TRUE(t.ctx.ASetFtnA);
    EXPECT_EQ(t.ctx.UsbVidPidResSection, "Section_PgmOrCdr__PrtName_UsbVidPidCheck_Res");
    const std::string prefix = "Key_PgmOrCdr__PrtName_UsbVidPidCheck_Res__";
    EXPECT_EQ(t.ctx.UsbVidPidResKeyStr, prefix + "Str");
    EXPECT_EQ(t.ctx.UsbVidPidResKeyNo, prefix + "No");
    EXPECT_EQ(t.ctx.UsbVidPidResKeyTime, prefix + "Time");
    EXPECT_EQ(t.ctx.UsbVidPidResKeyPrtName, prefix + "PrtName");
    EXPECT_EQ(t.ctx.UsbVidPidResKeyVpid1, prefix + "Vpid1");
    EXPECT_EQ(t.ctx.UsbVidPidResKeyVpid2, prefix + "Vpid2");
    std::mutex* lock = t.ctx.DebugLogLock.get();
    StartUp(t.ctx);  // a second run keeps the lock
    EXPECT_EQ(t.ctx.DebugLogLock.get(), lock);

    ShutDown(t.ctx);
    EXPECT_FALSE(t.ctx.DebugLogLock);
    EXPECT_FALSE(t.ctx.CurFtnA);
    EXPECT_FALSE(t.ctx.ASetFtnA);
    ShutDown(t.ctx);  // nothing left to free
}

TEST(StartUp, ResultFolderFallsBackToUserDataWhenProgramFolderIsReadOnly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can write every folder";
    TestContext t;
    ::chmod(t.ctx.Env.ProgramDir.c_str(), 0555);
    StartUp(t.ctx);
    ::chmod(t.ctx.Env.ProgramDir.c_str(), 0755);
    EXPECT_EQ(t.ctx.PgmOrCdrDir, t.ctx.Env.UserDataRoot + "ZorvUtility/PgmOrCdr/");
    EXPECT_TRUE(fs::is_directory(t.ctx.PgmOrCdrDir));
    ShutDown(t.ctx);
}

TEST(StartUp, GlobalObjectsAreCreatedOnceInOrder) {
    TestContext t;
    t.UseShippedFiles();
    std::vector<std::string> steps;
    t.ctx.StartupTrace = [&](const std::string& s) { steps.push_back(s); };
    StartUp(t.ctx);
    CreateGlobalObjects(t.ctx);
    const std::vector<std::string> expected = {"StartUp", "CreateConstVar", "CreateConstLangV", "CreateGlobalVar",
                                               "CreateZorvVar"};
    EXPECT_EQ(steps, expected);
    ASSERT_TRUE(t.ctx.ConstVar && t.ctx.ConstLangV && t.ctx.ZorvVar);
    TConstLangV* langV = t.ctx.ConstLangV.get();
    TZorvVar* zorv = t.ctx.ZorvVar.get();
    CreateGlobalObjects(t.ctx);
    EXPECT_EQ(t.ctx.ConstLangV.get(), langV);
    EXPECT_EQ(t.ctx.ZorvVar.get(), zorv);
    FreeGlobalObjects(t.ctx);
}

TEST(ShutDown, RunsInOrder) {
    TestContext t;
    t.UseShippedFiles();
    StartUp(t.ctx);
    CreateGlobalObjects(t.ctx);

    // Each step records what is still alive when it runs.
    std::vector<std::string> steps;
    auto alive = [&t]() {
        std::string s;
        if (t.ctx.ZorvVar) s += "Z";
        if (t.ctx.GlobalVar) s += "G";
        if (t.ctx.ConstVar) s += "V";
        if (t.ctx.ConstLangV) s += "L";
        if (t.ctx.CurFtnA) s += "F";
        if (t.ctx.DebugLogLock) s += "K";
        return s;
    };
    t.ctx.FreeTestWindow = [&]() { steps.push_back("test window " + alive()); };
    t.ctx.UnloadLangLibrary = [&]() { steps.push_back("language library " + alive()); };
    t.ctx.UnloadCmdsLibrary = [&]() { steps.push_back("command library " + alive()); };
    t.ctx.StartupTrace = [&](const std::string& s) {
        if (s.rfind("Free", 0) == 0 && s != "FreeTestWindow") steps.push_back(s + " " + alive());
        if (s == "ShutDown") steps.push_back(s + " " + alive());
    };

    const std::string g = alive().find('G') != std::string::npos ? "G" : "";  // TGlobalVar when built
    FreeGlobalObjects(t.ctx);

    const std::vector<std::string> expected = {
        "test window Z" + g + "VLFK", "language library Z" + g + "VLFK", "command library Z" + g + "VLFK",
        "FreeZorvVar Z" + g + "VLFK",  "FreeGlobalVar " + g + "VLFK",     "FreeConstVar VLFK",
        "FreeConstLangV LFK",          "ShutDown FK",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(alive(), "");
    steps.clear();
    FreeGlobalObjects(t.ctx);  // again, with everything gone: nothing fails
    EXPECT_EQ(alive(), "");
}

}  // namespace

namespace ZORV_UNITY_ID {

// The "ANSI" code page comes from the system's language as Windows gives it; a known code page in
// Option.ini wins over it, an unknown one is ignored.
TEST(AnsiCodePageChoice, FollowsTheSystemLanguageUnlessOptionIniNamesOne) {
    const struct {
        int langId;
        const char* codePage;
    } rows[] = {
        {2052, "CP936"},  {4100, "CP936"},  {1028, "CP950"},  {3076, "CP950"},  {5124, "CP950"},
        {1041, "CP932"},  {1042, "CP949"},  {1049, "CP1251"}, {1058, "CP1251"}, {1026, "CP1251"},
        {1045, "CP1250"}, {1029, "CP1250"}, {1038, "CP1250"}, {1050, "CP1250"}, {1032, "CP1253"},
        {1055, "CP1254"}, {1037, "CP1255"}, {1025, "CP1256"}, {1065, "CP1256"}, {1061, "CP1257"},
        {1066, "CP1258"}, {1054, "CP874"},  {1033, "CP1252"}, {2057, "CP1252"}, {1031, "CP1252"},
        {1036, "CP1252"}, {1034, "CP1252"}, {1046, "CP1252"}, {1040, "CP1252"}, {1043, "CP1252"},
    };
    for (const auto& r : rows) {
        TestContext t;
        t.ctx.Env.SystemLangId = r.langId;
        ChooseAnsiCodePage(t.ctx);
        EXPECT_EQ(t.ctx.AnsiCodePage, r.codePage) << r.langId;
    }
    for (const auto& [setting, expected] : std::vector<std::pair<std::string, std::string>>{
             {"CP1251", "CP1251"}, {"UTF-8", "UTF-8"}, {"NO-SUCH-PAGE", "CP936"}, {"", "CP936"}}) {
        TestContext t;
        t.ctx.Env.SystemLangId = 2052;
        std::ofstream(t.ctx.Env.ProgramDir + "files/Option.ini") << "[Option]\r\nAnsiCodePage=" << setting << "\r\n";
        ChooseAnsiCodePage(t.ctx);
        EXPECT_EQ(t.ctx.AnsiCodePage, expected) << setting;
    }
    // The whole start-up takes it: a Chinese locale reads GBK text.
    TestContext t;
    t.ctx.Env.SystemLangId = SystemLangIdFromLocale("zh_CN.UTF-8");
    StartUp(t.ctx);
    EXPECT_EQ(t.ctx.AnsiCodePage, "CP936");
}

}  // namespace
