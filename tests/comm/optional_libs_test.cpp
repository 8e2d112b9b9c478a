// Binding of the optional libraries, against fake libraries built from tests/fakelibs.
#include "comm/optional_libs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "comm/lib_modules.h"
#include "comm/printer_actions.h"
#include "core/capability.h"
#include "core/logs.h"
#include "core/startup.h"
#include "platform/dynlib.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace fs = std::filesystem;

namespace ZORV_UNITY_ID {

// Drives the language and command libraries through their life: a fake is copied into PrtDll, a
// Load call fills ctx.OptLibs and the query hook in ctx, the wrappers forward to it, and a Free
// call takes the hook away so that the wrappers fall back to fixed answers or the program's own
// ini files. The fakes keep a text log of calls, read through a symbol of the module and so before
// it is freed. A second fixture adds a printer simulator and registers port callbacks, so that a
// page printed by the library comes back through the program's port to the simulator.
class OptionalLibsTest : public ::testing::Test {
protected:
    // Copies a built fake into <program folder>/PrtDll/<name> with safe permissions.
    std::string Install(const char* builtPath, const char* name) {
        const std::string dir = ctx.Env.ProgramDir + "PrtDll";
        fs::create_directories(dir);
        // Set explicitly because the process umask could leave the folder group-writable, and the
        // loader refuses a library from such a folder.
        chmod(dir.c_str(), 0755);
        const std::string path = dir + "/" + name;
        fs::copy_file(builtPath, path, fs::copy_options::overwrite_existing);
        // copy_file carries over the mode of the built file, so the copy gets its own fixed mode
        // here.
        chmod(path.c_str(), 0755);
        return path;
    }
    // Looks a function up by name in the loaded command library and casts it to Fn. Nothing checks
    // the cast, so Fn must match the real signature, and LoadCmdsDll must have succeeded first
    // because VelmoraqModule is dereferenced.
    template <class Fn>
    Fn CmdsSymbol(const char* name) {
        return reinterpret_cast<Fn>(ctx.OptLibs->VelmoraqModule->Symbol(name));
    }
    // Copies the library's text into a std::string, so the result can still be read after
    // FreeCmdsDll.
    std::string CmdsLog() { return CmdsSymbol<const char* (*)()>("FakeCmds_Log")(); }
    std::string LangLog() {
        return reinterpret_cast<const char* (*)()>(ctx.OptLibs->QuarvendiModule->Symbol("FakeLang_Log"))();
    }

    TestContext t;
    // Must stay declared after t: members are initialized in declaration order, and this reference
    // binds to a part of t.
    Context& ctx = t.ctx;
};

// Nothing is installed here, so the Load calls find no library. The outputs start with values
// other than the expected answers, which shows whether a wrapper resets an output or leaves it
// alone.
TEST_F(OptionalLibsTest, WithoutLibrariesEveryWrapperGivesItsFixedAnswer) {
    t.root.Write("prog/files/Words.ini", "[1033]\nHello=Hello from the file\n");
    LoadLangDll(ctx);
    LoadCmdsDll(ctx);
    LangDllInit(ctx);
    CmdsDllInit(ctx);
    // OptLibs itself exists after a failed load; the two modules and the query hooks in it and in
    // ctx are what stay empty.
    ASSERT_TRUE(ctx.OptLibs);
    EXPECT_FALSE(ctx.OptLibs->QuarvendiModule);
    EXPECT_FALSE(ctx.OptLibs->VelmoraqModule);
    EXPECT_FALSE(ctx.CmdsQueries);
    EXPECT_FALSE(ctx.LangLibReadIni);

    EXPECT_EQ(ReadLangIni(ctx, "Words.ini", "1033", "Hello"), "Hello from the file");
    for (const char* no : {"0102090001", "0103510004", "0000000000"}) EXPECT_EQ(GetFunctionPermission(ctx, no), 0);
    uint8_t flag = 7;
    std::string text = "old";
    CmdsDllTransformPrtName(ctx, "QV-K715", flag, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(flag, 7);  // not written
    EXPECT_EQ(MapModelViaCmdsDll(ctx, "QV-K715"), "");
    // Unlike CmdsDllTransformPrtName above, which left the flag at 7, this wrapper resets both the
    // flag and the text.
    EXPECT_EQ(CmdsDllGetPermissionByNo(ctx, "0102090001", flag, text), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(text, "");
    int32_t value = 5;
    EXPECT_EQ(CmdsDllGetCommandHexStr(ctx, 2, "KN__manu_id", text, value), 0);
    EXPECT_EQ(value, 0);
    uint8_t printed = 1;
    EXPECT_EQ(CmdsDllPrintConfigInfo(ctx, printed), 0);
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(CmdsDllShowForm(ctx, "UltPrtParaDynamicA"), 0);
    EXPECT_EQ(CmdsDllGetAppIsReady(ctx), 0);
    // Seeds ok, the last of the six values and a text. The call must clear them, so that a caller
    // who reuses the structure never sees results of an earlier command.
    CmdByNoOutputs out;
    out.ok = 1;
    out.values[5] = 9;
    out.texts[4] = "x";
    EXPECT_EQ(CmdsDllExecuteCmdByNo(ctx, "CMD9999040101", 0, {}, out), 0);
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(out.values[5], 0);
    EXPECT_EQ(out.texts[4], "");
    // These calls have no result to compare: with nothing bound they must simply return. The same
    // goes for the UnInit and Free calls after a load that found no library.
    CmdsDllRegIsPortOpen(ctx, &PortCallback_IsOpen);
    CmdsDllSetToolType(ctx, "Mobile");
    CmdsDllSetPermission(ctx);
    LangDllUnInit(ctx);
    FreeLangDll(ctx);
    CmdsDllUnInit(ctx);
    FreeCmdsDll(ctx);
}

TEST_F(OptionalLibsTest, LanguageLibrary) {
    // The file holds the same keys with other texts, so each answer shows whether it came from the
    // library or from the file.
    t.root.Write("prog/files/UtilityForMobileLanguage.ini", "[1033]\nKey=from the file\nEmpty=from the file\n");
    Install(FAKE_QUARVENDI_PATH, QuarvendiFileName);
    LoadLangDll(ctx);
    ASSERT_TRUE(ctx.OptLibs->QuarvendiModule);
    EXPECT_EQ(ctx.OptLibs->QuarvendiPath, ctx.Env.ProgramDir + "PrtDll/libQuarvendi.so");
    LangDllInit(ctx);
    LangDllSetLanguageID(ctx, "1033");
    const std::string langFile = ctx.Env.ProgramDir + "files/UtilityForMobileLanguage.ini";
    // This file does not exist. The log compared below has one LangSetLanguageFN_FullName entry,
    // the one for langFile.
    LangDllSetLanguageFullName(ctx, ctx.Env.ProgramDir + "files/Missing.ini");  // not handed over
    LangDllSetLanguageFullName(ctx, langFile);

    // The library's text even when it is empty; the file is not read then.
    EXPECT_EQ(ReadLangIni(ctx, "UtilityForMobileLanguage.ini", "1033", "Key"), "lib[1033]Key");
    EXPECT_EQ(ReadLangIni(ctx, "UtilityForMobileLanguage.ini", "1033", "Empty"), "");
    EXPECT_EQ(ReadLangIni(ctx, "UtilityForMobileLanguage.ini", "1033", "Long"), std::string(254, 'x'));
    ASSERT_TRUE(ctx.LangLibReadIni);
    // Calls the hook directly, the way code without access to the wrappers would. It takes its own
    // language id, 2052, although 1033 was set before.
    EXPECT_EQ(ctx.LangLibReadIni("f.ini", "2052", "Key"), "lib[2052]Key");
    LangDllUnInit(ctx);
    // The whole log is compared, so a missing, repeated or reordered call fails. It has to be read
    // before FreeLangDll, since LangLog finds its function in the loaded module.
    EXPECT_EQ(LangLog(),
              "LangInit;LangSetLanguageID(1033);LangSetLanguageFN_FullName(" + langFile +
                  ");LangReadIni(UtilityForMobileLanguage.ini|1033|Key);LangReadIni(UtilityForMobileLanguage.ini|1033|"
                  "Empty);LangReadIni(UtilityForMobileLanguage.ini|1033|Long);LangReadIni(f.ini|2052|Key);LangUnInit;");

    // Freeing must also clear the hook, which would otherwise point into an unloaded library. The
    // last read then gets the file's text for the key the library answered before.
    FreeLangDll(ctx);
    EXPECT_FALSE(ctx.OptLibs->QuarvendiModule);
    EXPECT_FALSE(ctx.LangLibReadIni);
    EXPECT_EQ(ReadLangIni(ctx, "UtilityForMobileLanguage.ini", "1033", "Key"), "from the file");
}

TEST_F(OptionalLibsTest, CommandLibraryAnswers) {
    Install(FAKE_VELMORAQ_PATH, VelmoraqFileName);
    LoadCmdsDll(ctx);
    ASSERT_TRUE(ctx.OptLibs->VelmoraqModule);
    ASSERT_TRUE(ctx.CmdsQueries);
    // The calls from here to CmdsDllSetPermission are matched in exactly this order against the
    // start of the log below, so a new call among them needs an entry there too.
    CmdsDllInit(ctx);
    CmdsDllSetIsDebug(ctx, 1);
    CmdsDllSetBaseDbgPath(ctx, "/tmp/dbg/");
    CmdsDllSetLogFile(ctx, "/tmp/dbg/log.log");
    CmdsDllSetToolType(ctx, "Mobile");
    CmdsDllSetOemCo(ctx, "");
    CmdsDllTrySetAppToReady(ctx);
    EXPECT_EQ(CmdsDllGetAppIsReady(ctx), 1);
    CmdsDllSetPrinterDefName(ctx, "QV-K715 (1)");
    CmdsDllSetPrinterBasName(ctx, "QV-K715");
    CmdsDllSetPermission(ctx);

    uint8_t flag = 0;
    std::string text;
    CmdsDllTransformPrtName(ctx, "QV-K715", flag, text);
    EXPECT_EQ(text, "T(QV-K715)");
    EXPECT_EQ(flag, 1);
    // The library answers this with flag 0 and still supplies a mapped name, which is the case
    // MapModelViaCmdsDll is checked for next.
    CmdsDllTransformPrtMapModel(ctx, "QV-K715", flag, text);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(MapModelViaCmdsDll(ctx, "QV-K715"), "M(QV-K715)");  // taken whatever the flag
    EXPECT_EQ(ctx.CmdsQueries->TransformPrtMapModel("A"), "M(A)");

    // Permissions reach the capability values through the core's query.
    EXPECT_EQ(GetFunctionPermission(ctx, "0102090001"), 2);
    EXPECT_EQ(GetFunctionPermission(ctx, "0103510004"), 1);
    EXPECT_EQ(GetFunctionPermission(ctx, "0142031002"), 0);
    EXPECT_EQ(CmdsDllGetPermissionByNo(ctx, "0121000050", flag, text), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(text, "perm:0121000050");

    int32_t value = 0;
    EXPECT_EQ(CmdsDllGetCommandHexStr(ctx, 2, "KN__manu_id", text, value), 1);
    EXPECT_EQ(text, "1B 1C 26 20 56 31 20 67 65 74 76 61 6C 20 22 6D 61 6E 75 5F 69 64 22 0D 0A");
    // The hex text above has 25 byte pairs, and value gives that same number.
    EXPECT_EQ(value, 25);
    EXPECT_EQ(CmdsDllGetCommandHexStr(ctx, 1, "KN__manu_id", text, value), 0);
    EXPECT_EQ(CmdsDllShowForm(ctx, "UltPrtParaDynamicA"), 1);
    EXPECT_EQ(CmdsDllShowForm(ctx, "Other"), 0);

    CmdByNoOutputs out;
    // The fifth input must reach the library as the fifth: "in5" comes back in texts[4], while
    // texts[0] ends at the colon because the first input is empty.
    EXPECT_EQ(CmdsDllExecuteCmdByNo(ctx, "CMD9999040101", 0, {"", "", "", "", "in5"}, out), 1);
    EXPECT_EQ(out.ok, 1);
    EXPECT_EQ(out.values, (std::array<int32_t, 6>{10, 20, 30, 40, 50, 0}));  // the inputs were 0
    EXPECT_EQ(out.texts[0], "CMD9999040101:");
    EXPECT_EQ(out.texts[4], "CMD9999040101:in5");

    CmdsDllUnInit(ctx);
    const std::string log = CmdsLog();
    // Cuts the log at the first name query, so only the setup calls are compared word for word.
    // The later queries can change without touching this text.
    EXPECT_EQ(log.substr(0, log.find("Cmds_TransformPrtName")),
              "CmdsInit;Cmds_SetIsDebug(1);Cmds_SetBaseDbgPath(/tmp/dbg/);Cmds_SetLogFile(/tmp/dbg/log.log);"
              "Cmds_SetToolType(Mobile);Cmds_SetOemCo();Cmds_TrySetAppToReady;Cmds_GetAppIsReady;"
              "Cmds_SetPrinterDefName(QV-K715 (1));Cmds_SetPrinterBasName(QV-K715);"
              "Cmds_DoAfterInitPara_SetPermission;");
    EXPECT_NE(log.find("Cmds_PrtExecuteCmdByNo(CMD9999040101,in6=0)"), std::string::npos);
    // "CmdsUnInit;" is 11 characters long, so this checks that it is the last entry.
    EXPECT_EQ(log.substr(log.size() - 11), "CmdsUnInit;");

    FreeCmdsDll(ctx);
    EXPECT_FALSE(ctx.CmdsQueries);
    EXPECT_EQ(GetFunctionPermission(ctx, "0102090001"), 0);
    CmdsDllTransformPrtName(ctx, "QV-K715", flag, text);
    EXPECT_EQ(text, "");
}

// Binding works function by function: a library that lacks some exports still loads, its missing
// entries stay null, and each of those wrappers answers as if there were no library.
TEST_F(OptionalLibsTest, MissingFunctionsGiveTheUnboundAnswers) {
    Install(FAKE_VELMORAQ_PARTIAL_PATH, VelmoraqFileName);
    LoadCmdsDll(ctx);
    ASSERT_TRUE(ctx.OptLibs->VelmoraqModule);
    EXPECT_TRUE(ctx.OptLibs->Cmds.CmdsInit);
    EXPECT_TRUE(ctx.OptLibs->Cmds.Cmds_TransformPrtName);
    EXPECT_FALSE(ctx.OptLibs->Cmds.Cmds_GetPermissionByNo);
    EXPECT_FALSE(ctx.OptLibs->Cmds.Cmds_PrtExecuteCmd_PrintConfigInfo);

    uint8_t flag = 0;
    std::string text;
    CmdsDllTransformPrtName(ctx, "X", flag, text);
    EXPECT_EQ(text, "T(X)");
    EXPECT_EQ(GetFunctionPermission(ctx, "0102090001"), 0);
    EXPECT_EQ(MapModelViaCmdsDll(ctx, "X"), "");
    uint8_t printed = 1;
    EXPECT_EQ(CmdsDllPrintConfigInfo(ctx, printed), 0);
    EXPECT_EQ(printed, 0);
    CmdByNoOutputs out;
    out.ok = 3;
    EXPECT_EQ(CmdsDllExecuteCmdByNo(ctx, "CMD1", 0, {}, out), 0);
    EXPECT_EQ(out.ok, 0);
    CmdsDllRegOpenPort(ctx, &PortCallback_Open);  // unbound registration: nothing happens
    // One entry in the whole log shows that the other wrappers never reached the library.
    EXPECT_EQ(CmdsLog(), "Cmds_TransformPrtName(X);");
}

TEST_F(OptionalLibsTest, UnsafeLibraryFileIsNotLoaded) {
    // The debug log is prepared before the load because the reason for the refusal is read from it
    // further down.
    ctx.DeveloperMode = true;
    ctx.ToolType = "Mobile";
    ctx.DebugLogLock = std::make_unique<std::mutex>();
    fs::create_directories(DevMarkerDir(ctx));
    const std::string path = Install(FAKE_VELMORAQ_PATH, VelmoraqFileName);
    // Has to come after Install, which sets the folder back to 0755. The file itself keeps 0755,
    // so the folder's mode alone causes the refusal.
    chmod((ctx.Env.ProgramDir + "PrtDll").c_str(), 0775);  // group may write the folder
    LoadCmdsDll(ctx);
    EXPECT_FALSE(ctx.OptLibs->VelmoraqModule);
    EXPECT_FALSE(ctx.CmdsQueries);
    EXPECT_EQ(GetFunctionPermission(ctx, "0102090001"), 0);
    const std::string log = ReadFileText(GetDebugLogFile(ctx));
    EXPECT_NE(log.find("Optional library not loaded: " + path), std::string::npos) << log;
    EXPECT_NE(log.find("writable by group or others"), std::string::npos) << log;

    // Once the folder is safe again the library loads.
    chmod((ctx.Env.ProgramDir + "PrtDll").c_str(), 0755);
    // A refused load is not remembered: the same context checks the folder again and binds the
    // library.
    LoadCmdsDll(ctx);
    EXPECT_TRUE(ctx.OptLibs->VelmoraqModule);
}

// The configuration page that the command library prints through the port callbacks.
class ConfigPageThroughCallbacks : public OptionalLibsTest {
protected:
    // The order matters. The simulator must run before its port string is taken, and the library
    // must be loaded before the callbacks are registered, because registering with an unbound
    // function does nothing.
    void SetUp() override {
        ASSERT_TRUE(sim.Start()) << sim.LastError();
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = SimPortString(sim);
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
        Install(FAKE_VELMORAQ_PATH, VelmoraqFileName);
        LoadCmdsDll(ctx);
        ASSERT_TRUE(ctx.OptLibs->VelmoraqModule);
        CmdsDllRegIsPortOpen(ctx, &PortCallback_IsOpen);
        CmdsDllRegOpenPort(ctx, &PortCallback_Open);
        CmdsDllRegClosePort(ctx, &PortCallback_Close);
        CmdsDllRegWriteData(ctx, &PortCallback_Write);
        CmdsDllRegReadData(ctx, &PortCallback_Read);
        CmdsDllRegLangReadIni(ctx, &LangReadIniCallback);
    }
    // Waits up to 3 seconds, since the simulator may log the command after the printing call has
    // returned. The name is compared with the spelling used in the command itself.
    bool PageReachedPrinter() {
        return sim
            .WaitForEntry(
                [](const printer_sim::LogEntry& e) {
                    return e.kind == printer_sim::CmdKind::Do && e.name == "configguration_page";
                },
                3000)
            .has_value();
    }
    printer_sim::PrinterSim sim;
};

TEST_F(ConfigPageThroughCallbacks, OnTheCallingThread) {
    uint8_t printed = 0;
    EXPECT_EQ(CmdsDllPrintConfigInfo(ctx, printed), 1);
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(PageReachedPrinter());
    EXPECT_EQ(ctx.LastResult, 0);  // the close's code
    // The registrations appear as one unbroken run in the order SetUp made them, so reordering
    // them there breaks this check.
    EXPECT_NE(CmdsLog().find("Cmds_RegIoIsPortOpen;Cmds_RegIoOpenPort;Cmds_RegIoClosePort;Cmds_RegIoWriteData;"
                             "Cmds_RegIoReadData;Cmds_RegLangReadIni;"),
              std::string::npos);
}

// The library uses a worker thread while the GUI thread waits inside the library call: the
// callbacks run there, one at a time, and nothing is posted.
TEST_F(ConfigPageThroughCallbacks, FromAWorkerWhileTheGuiThreadIsInTheLibrary) {
    int posted = 0;
    // The hook counts the task and drops it. A callback posted by mistake would therefore never be
    // carried out, and the count would show it.
    ctx.PostToGuiThread = [&](std::function<void()>) { ++posted; };
    CmdsSymbol<void (*)(int)>("FakeCmds_SetWorkerThread")(1);
    uint8_t printed = 0;
    EXPECT_EQ(CmdsDllPrintConfigInfo(ctx, printed), 1);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(posted, 0);
    EXPECT_TRUE(PageReachedPrinter());
}

// A worker of the library calls back while the GUI thread runs its own loop: each callback is
// handed to the GUI thread and carried out there.
TEST_F(ConfigPageThroughCallbacks, FromAWorkerHandedToTheGuiThread) {
    // The queue plays the part of the GUI event loop: the library's worker adds tasks and the
    // test's thread takes them, hence the mutex. The hook holds references to these locals, so the
    // worker must be finished before the test returns.
    std::mutex m;
    std::deque<std::function<void()>> queue;
    ctx.PostToGuiThread = [&](std::function<void()> task) {
        std::lock_guard<std::mutex> l(m);
        queue.push_back(std::move(task));
    };
    const auto guiThread = std::this_thread::get_id();
    CmdsSymbol<void (*)()>("FakeCmds_StartAsyncConfigPage")();
    auto done = CmdsSymbol<int (*)()>("FakeCmds_AsyncDone");
    int ran = 0;
    // This thread has to keep taking tasks until the worker is done; blocking in
    // FakeCmds_WaitAsync first would leave the callbacks with nobody to run them. The limit of
    // 5000 rounds, at least 5 seconds when idle, ends the loop if the worker gets stuck.
    for (int i = 0; i < 5000 && !done(); ++i) {
        std::function<void()> task;
        {
            // The lock covers just the removal of the task. The task runs after it is released, so
            // the hook can add another one meanwhile.
            std::lock_guard<std::mutex> l(m);
            if (!queue.empty()) {
                task = std::move(queue.front());
                queue.pop_front();
            }
        }
        if (task) {
            EXPECT_EQ(std::this_thread::get_id(), guiThread);
            task();
            ++ran;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(CmdsSymbol<uint8_t (*)()>("FakeCmds_WaitAsync")(), 1);
    EXPECT_EQ(ran, 3);  // open, write, close
    EXPECT_TRUE(PageReachedPrinter());
}

// Without a way to reach the GUI thread a callback from another thread is refused.
TEST_F(ConfigPageThroughCallbacks, FromAWorkerWithoutTheGuiHookIsRefused) {
    // 77 is a marker: finding it unchanged afterwards shows that the refused callbacks did not
    // store a port result. PostToGuiThread is left unset on purpose.
    ctx.LastResult = 77;
    CmdsSymbol<void (*)()>("FakeCmds_StartAsyncConfigPage")();
    // Blocking without a loop works here because no task is handed to this thread. The result 0 is
    // the failed page.
    EXPECT_EQ(CmdsSymbol<uint8_t (*)()>("FakeCmds_WaitAsync")(), 0);
    EXPECT_EQ(ctx.LastResult, 77);
    EXPECT_EQ(sim.ConnectionCount(), 0);
}

// When the library has printed the page, the button's own route is not taken: no second
// connection, no key read, no self-test command of the program's.
TEST_F(ConfigPageThroughCallbacks, PrintedByTheLibraryTheButtonLeavesThePortAlone) {
    ctx.CurPrinterModel = ctx.CurPrinterModelCopy = "QV-K715";  // its own route reads key 312
    PrintConfigPageAfterGate(ctx);
    ASSERT_TRUE(PageReachedPrinter());
    // Waits for the disconnect before counting, so that the log holds the library's whole
    // connection when it is examined.
    ASSERT_TRUE(sim.WaitForLog(
        [](const std::vector<printer_sim::LogEntry>& log) {
            for (const auto& e : log)
                if (e.kind == printer_sim::CmdKind::Disconnect) return true;
            return false;
        },
        3000));
    EXPECT_EQ(sim.ConnectionCount(), 1);
    for (const auto& e : sim.Log()) {
        // Lists what the library's own printing may leave in the log. Any other entry, such as a
        // getval, means the button's route ran as well.
        const bool own = e.kind == printer_sim::CmdKind::Connect || e.kind == printer_sim::CmdKind::Disconnect ||
                         (e.kind == printer_sim::CmdKind::Do && e.name == "configguration_page");
        EXPECT_TRUE(own) << printer_sim::KindName(e.kind) << " " << e.name;
    }
}

TEST_F(ConfigPageThroughCallbacks, ReadCallbackReadsThePort) {
    int32_t status = 0;
    // The last argument is the pointer through which a callback gets back to the program's state.
    // The return value tells success, while status separately gives the port's state: 1 after this
    // open, 2 after the failed one below.
    ASSERT_EQ(PortCallback_Open(&status, ctx.OptLibs.get()), 1);
    EXPECT_EQ(status, 1);
    const std::string cmd = "\x1B\x1C& V1 getval \"printer_version\"\r\n";
    // The value must be in place before the request is written, because the simulator answers from
    // what it holds at that time.
    sim.SetValue("printer_version", "V2.0");
    ASSERT_EQ(PortCallback_Write(reinterpret_cast<const uint8_t*>(cmd.data()), static_cast<int32_t>(cmd.size()),
                                 ctx.OptLibs.get()),
              1);
    uint8_t buf[16] = {};
    int32_t count = 0;
    EXPECT_EQ(PortCallback_Read(buf, 16, &count, ctx.OptLibs.get()), 1);
    // The answer is four characters and its zero byte, so count is 5. The explicit length of 5
    // keeps that zero byte in the expected string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(count)), std::string("V2.0\0", 5));
    EXPECT_EQ(PortCallback_Close(&status, ctx.OptLibs.get()), 1);
    // A negative size gives 0 and resets count, which still held 5 from the read before. The port
    // is already closed at this point too.
    EXPECT_EQ(PortCallback_Read(buf, -1, &count, ctx.OptLibs.get()), 0);
    EXPECT_EQ(count, 0);

    // A failing open answers 0 with status 2.
    ctx.CurPortString = "NET,127.0.0.1,1";
    EXPECT_EQ(PortCallback_Open(&status, ctx.OptLibs.get()), 0);
    EXPECT_EQ(status, 2);
    EXPECT_NE(ctx.LastResult, 0);
}

}  // namespace
