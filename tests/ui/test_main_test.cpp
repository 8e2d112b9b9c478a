// The developer test window: one window however often it is shown, its developer lines, and its
// three items against the printer simulator: the Wi-Fi state key, the Wi-Fi value read with the
// printer's "OK" / "NG" and the values in the debug log, and the Wi-Fi value write with its
// collected answer and restart texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "comm/lib_modules.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/general.h"
#include "core/logs.h"
#include "core/startup.h"
#include "core/zorvvar.h"
#include "support/qt/sim_window_harness.h"
#include "ui/main/frm_test_main.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

Bytes B(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const Bytes& b) { return {b.begin(), b.end()}; }

class TestMainTest : public ::testing::Test {
protected:
    TfrmTestMain& Window() {
        ShowTestWindow(ctx);
        return *TestWindowOf(ctx);
    }
    std::vector<LogEntry> OfKind(CmdKind kind) const {
        std::vector<LogEntry> out;
        for (const LogEntry& e : h.Commands())
            if (e.kind == kind) out.push_back(e);
        return out;
    }
    // The boxes shown, as title | text.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& b : h.t.boxes->boxes) out.push_back(b.title + "|" + b.text);
        return out;
    }
    std::string ReadFailedBox() const { return ctx.Lang_MSG_Title_Warn + "|" + ctx.Lang_Err_ReadData; }
    std::string SuccessBox(const char* restartKey) {
        return ctx.Lang_MSG_Title_Warn + "|" + ctx.Lang_ParaSet_OK + "\r\n" + LangText(ctx, restartKey);
    }
    SimWindowHarness h;
    Context& ctx = h.ctx;
};

// ---- the window ----

TEST_F(TestMainTest, ShowingTwiceKeepsOneWindowAndShutdownFreesIt) {
    ShowTestWindow(ctx);
    TfrmTestMain* first = TestWindowOf(ctx);
    ASSERT_NE(first, nullptr);
    ShowTestWindow(ctx);
    EXPECT_EQ(TestWindowOf(ctx), first);
    EXPECT_EQ(std::count(h.factory->Created().begin(), h.factory->Created().end(), "TfrmTestMain"), 1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(first->parentWidget(), nullptr);
    EXPECT_FALSE(first->isModal());
    FreeGlobalObjects(ctx);
    EXPECT_EQ(TestWindowOf(ctx), nullptr);
}

TEST_F(TestMainTest, DeveloperLinesAtCreation) {
    struct Case {
        bool developer, factory;
        int area;
        std::string memo;
    };
    for (const Case& c : {Case{false, true, 0, ""}, Case{true, true, 0, "IsFactory:true\nArea:0"},
                          Case{true, false, 1, "IsFactory:false\nArea:1"}}) {
        SCOPED_TRACE(c.memo);
        ctx.DeveloperMode = c.developer;
        ctx.FactoryMode = c.factory;
        ctx.AreaFlag = c.area;
        FreeTestWindow(ctx);
        EXPECT_EQ(Window().mmoA->toPlainText().toStdString(), c.memo);
    }
}

TEST_F(TestMainTest, WidthButtonAndResizeKeepThePagesInside) {
    TfrmTestMain& w = Window();
    w.btnSetFmW->click();
    EXPECT_EQ(w.width(), 600);
    EXPECT_EQ(w.pagecA->width(), 600 - 2 * w.pagecA->x());
    w.resize(420, w.height());
    EXPECT_EQ(w.pagecA->width(), 420 - 2 * w.pagecA->x());
}

// ---- key read ----

TEST_F(TestMainTest, KeyReadAsksTheWifiStateKeyAndReportsOnlyAFailedRead) {
    h.Start("QV-R671");
    struct Case {
        bool keyKnown;
        std::vector<std::string> boxes;
    };
    for (const Case& c : {Case{true, {}}, Case{false, {ctx.Lang_MSG_Title_Error + "|" + ctx.Lang_Err_ReadData}}}) {
        SCOPED_TRACE(c.keyKnown);
        h.sim->ClearLog();
        h.t.boxes->boxes.clear();
        if (c.keyKnown) h.sim->SetKey(ctx.AreaFlag, 120, {2});
        else h.sim->SetFault("getkey:120", printer_sim::Fault::NoReply());
        Window().mitemPara_Wifi_Name_Get01->trigger();
        const auto reads = OfKind(CmdKind::GetKey);
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0].keyId, 120);
        EXPECT_EQ(reads[0].area, ctx.AreaFlag);
        EXPECT_EQ(reads[0].length, 1);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(DevPrtOf(ctx)->OpenFlag, 0);
    }
}

// ---- Wi-Fi value read ----

TEST_F(TestMainTest, WifiReadLogsTheSixValuesWithThePasswordMasked) {
    h.Start("QV-R671");
    ctx.DeveloperMode = true;
    std::filesystem::create_directories(DevMarkerDir(ctx));  // developer mode runs with its marker folder
    ctx.AnsiCodePage = "CP936";  // the log is ANSI text: a Chinese system's code page holds the labels
    const std::pair<const char*, const char*> values[] = {{"wifi_mode", "1"},          {"wifi_name", "lab-net"},
                                                          {"wifi_password", "s3cret-99"}, {"wifi_ip", "10.0.0.7"},
                                                          {"wifi_mac", "aa:bb:cc:dd:ee:ff"}, {"wifi_dhcp", "0"}};
    for (const auto& [name, value] : values) h.sim->SetValue(name, value);
    // The first answer is "OK" or anything but "NG": the values are read either way.
    for (const char* first : {"OK", "BUSY"}) {
        SCOPED_TRACE(first);
        h.sim->ClearLog();
        std::filesystem::remove(GetDebugLogFile(ctx));
        h.sim->SetDoReply("wifi_read_params", B(first));
        Window().mitemPara_Wifi_Name_Get02->trigger();

        std::vector<std::string> sent;
        for (const LogEntry& e : h.Commands()) sent.push_back(printer_sim::KindName(e.kind) + " " + e.name);
        EXPECT_EQ(sent, (std::vector<std::string>{"do wifi_read_params", "getval wifi_mode", "getval wifi_name",
                                                  "getval wifi_password", "getval wifi_ip", "getval wifi_mac",
                                                  "getval wifi_dhcp"}));
        const std::string log = DecodeText(ReadFileText(GetDebugLogFile(ctx)), ctx.AnsiCodePage);
        size_t at = 0;
        for (const char* line : {"工作模式:[1]", "wifi名称:[lab-net]", "wifi密码:[***]", "ip地址:[10.0.0.7]",
                                 "wifi mac地址:[aa:bb:cc:dd:ee:ff]", "DHCP:[0]"}) {
            at = log.find(std::string(line) + "\r\n", at);
            EXPECT_NE(at, std::string::npos) << line;
        }
        EXPECT_EQ(log.find("s3cret-99"), std::string::npos);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(ctx.PortOpenedOnce);
    }
}

TEST_F(TestMainTest, WifiReadAnsweredNgShowsTheReadErrorAndReadsNoValue) {
    h.Start("QV-R671");
    h.sim->SetDoReply("wifi_read_params", B("NG"));
    Window().mitemPara_Wifi_Name_Get02->trigger();
    EXPECT_TRUE(OfKind(CmdKind::GetVal).empty());
    ASSERT_EQ(Boxes(), std::vector<std::string>{ReadFailedBox()});
    EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Information);
    EXPECT_FALSE(ctx.PortOpenedOnce);
}

// A printer that answers neither the action nor the values: with nothing answered to ask again,
// three values in a row with no answer tell a printer that stopped; the read says that the printer
// did not answer and logs no value.
TEST_F(TestMainTest, WifiReadOfASilentPrinterSaysSoAndLogsNoValue) {
    h.Start("QV-R671");
    ctx.DeveloperMode = true;
    std::filesystem::create_directories(DevMarkerDir(ctx));
    h.sim->SetDoReply("wifi_read_params", {});
    for (const char* name : {"wifi_mode", "wifi_name", "wifi_password", "wifi_ip", "wifi_mac", "wifi_dhcp"})
        h.sim->SetFault(std::string("getval:") + name, printer_sim::Fault::NoReply());
    std::filesystem::remove(GetDebugLogFile(ctx));
    Window().mitemPara_Wifi_Name_Get02->trigger();
    std::vector<std::string> sent;
    for (const LogEntry& e : h.Commands()) sent.push_back(printer_sim::KindName(e.kind) + " " + e.name);
    EXPECT_EQ(sent, (std::vector<std::string>{"do wifi_read_params", "getval wifi_mode", "getval wifi_name",
                                              "getval wifi_password"}));
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].text, LangText(ctx, "Lang_PrinterNoAnswer"));
    const std::string log = std::filesystem::exists(GetDebugLogFile(ctx)) ? ReadFileText(GetDebugLogFile(ctx)) : "";
    EXPECT_EQ(log.find("DHCP:["), std::string::npos) << log;
    EXPECT_EQ(log.find("wifi mac"), std::string::npos) << log;
    EXPECT_FALSE(ctx.PortOpenedOnce);
}

// A printer that lacks one value (here "wifi_mac", then two in a row): every other value is read
// and logged, the missing ones are left out of the log, and no box says the printer did not answer;
// after two values in a row with no answer, the last one it answered is asked again.
TEST_F(TestMainTest, WifiReadOfAPrinterLackingValuesLogsEveryOtherOne) {
    h.Start("QV-R671");
    ctx.DeveloperMode = true;
    std::filesystem::create_directories(DevMarkerDir(ctx));
    const std::pair<const char*, const char*> values[] = {{"wifi_mode", "1"},          {"wifi_name", "lab-net"},
                                                          {"wifi_password", "s3cret-99"}, {"wifi_ip", "10.0.0.7"},
                                                          {"wifi_mac", "aa:bb:cc:dd:ee:ff"}, {"wifi_dhcp", "0"}};
    for (const auto& [name, value] : values) h.sim->SetValue(name, value);
    struct Case {
        std::vector<std::string> lacking;
        std::vector<std::string> asked;
        std::vector<std::string> logged;
        std::vector<std::string> notLogged;
    };
    const Case cases[] = {
        {{"wifi_mac"},
         {"wifi_mode", "wifi_name", "wifi_password", "wifi_ip", "wifi_mac", "wifi_dhcp"},
         {"工作模式:[1]", "wifi名称:[lab-net]", "wifi密码:[***]", "ip地址:[10.0.0.7]", "DHCP:[0]"},
         {"wifi mac"}},
        {{"wifi_name", "wifi_password"},
         {"wifi_mode", "wifi_name", "wifi_password", "wifi_mode", "wifi_ip", "wifi_mac", "wifi_dhcp"},
         {"工作模式:[1]", "ip地址:[10.0.0.7]", "wifi mac地址:[aa:bb:cc:dd:ee:ff]", "DHCP:[0]"},
         {"wifi名称", "wifi密码"}},
    };
    ctx.AnsiCodePage = "CP936";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lacking.front());
        h.sim->ClearFaults();
        for (const std::string& n : c.lacking) h.sim->SetFault("getval:" + n, printer_sim::Fault::NoReply());
        h.Commands();
        h.sim->ClearLog();
        h.t.boxes->boxes.clear();
        std::filesystem::remove(GetDebugLogFile(ctx));
        Window().mitemPara_Wifi_Name_Get02->trigger();
        std::vector<std::string> asked;
        for (const LogEntry& e : OfKind(CmdKind::GetVal)) asked.push_back(e.name);
        EXPECT_EQ(asked, c.asked);
        const std::string log = DecodeText(ReadFileText(GetDebugLogFile(ctx)), ctx.AnsiCodePage);
        size_t at = 0;
        for (const std::string& line : c.logged) {
            at = log.find(line + "\r\n", at);
            EXPECT_NE(at, std::string::npos) << line;
        }
        for (const std::string& label : c.notLogged) EXPECT_EQ(log.find(label), std::string::npos) << label;
        EXPECT_TRUE(Boxes().empty());
        EXPECT_FALSE(ctx.PortOpenedOnce);
    }
}

TEST_F(TestMainTest, WifiItemsOnAPortThatDoesNotOpenEndTheirBracket) {
    h.Start("QV-R671");
    h.sim->SetRefuseConnections(true);
    for (QAction* item : {Window().mitemPara_Wifi_Name_Get02, Window().mitemPara_Wifi_Name_Set02}) {
        SCOPED_TRACE(item->objectName().toStdString());
        h.t.boxes->boxes.clear();
        item->trigger();
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text.rfind(ctx.Lang_Err_OpenPort + ":", 0), 0u);
        // A later session opens the port again instead of taking it as open.
        EXPECT_FALSE(ctx.PortOpenedOnce);
    }
    h.sim->SetRefuseConnections(false);
    EXPECT_TRUE(h.Commands().empty());
}

// ---- Wi-Fi value write ----

TEST_F(TestMainTest, WifiWriteSendsTheTestValuesLowerCasedThenTheUpdate) {
    h.Start("QV-R671");
    h.sim->SetDoReply("wifi_update_params", B("OK"));
    struct Case {
        std::string setting;   // Option.ini [Developer] TestWifiPassword ("" for none)
        std::string password;  // what the printer receives
    };
    for (const Case& c : {Case{"", "70536181"}, Case{"Lab-Pass7", "lab-pass7"}}) {
        SCOPED_TRACE(c.setting);
        if (!c.setting.empty()) {
            ASSERT_TRUE(WriteIniString(ctx, GetOptionIniPath(ctx), "Developer", "TestWifiPassword", c.setting));
        }
        h.sim->ClearLog();
        Window().mitemPara_Wifi_Name_Set02->trigger();
        std::vector<std::string> sent;
        for (const LogEntry& e : h.Commands())
            sent.push_back(printer_sim::KindName(e.kind) + " " + e.name + " " + Text(e.value));
        EXPECT_EQ(sent, (std::vector<std::string>{"setval wifi_mode 2", "setval wifi_name rvetfi908",
                                                  "setval wifi_password " + c.password, "setval wifi_ip 192.168.1.15",
                                                  "setval wifi_mac 15:83:5d:e4:df:f4", "do wifi_update_params "}));
        EXPECT_EQ(h.sim->Value("wifi_password"), c.password);
    }
}

TEST_F(TestMainTest, WifiWriteAnswerDecidesTheBox) {
    struct Case {
        const char* name;
        std::string model;
        Bytes doReply;     // answer right after the update
        int pushNgAt;      // or "NG" sent late, during this pause (0: never)
        std::vector<std::string> boxes;
        int pauses;
    };
    const std::vector<Case> cases = {
        {"OK, printer restarts by itself", "QV-R846PRO", B("OK"), 0, {SuccessBox("_Msg_WaittingRestar")}, 1},
        {"OK, user restarts the printer", "QV-R671", B("OK"), 0, {SuccessBox("_Msg_RestarPrinter")}, 1},
        {"NG at once", "QV-R671", B("NG"), 0, {ReadFailedBox()}, 1},
        {"NG at the third collect", "QV-R671", {}, 3, {ReadFailedBox()}, 3},
        {"other answer, then nothing", "QV-R671", B("WAIT"), 0, {ReadFailedBox()}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimWindowHarness other;  // a fresh world per case: its own simulator and selection
        Context& octx = other.ctx;
        other.Start(c.model);
        other.sim->SetDoReply("wifi_update_params", c.doReply);
        int pauseCount = 0;
        // The pauses before each collect are counted by their message processing; the waits for a
        // reply (which process messages too) are left to the library here.
        octx.Timing.MessageStepMs = 1 << 20;
        octx.ProcessMessages = [&]() {
            if (++pauseCount == c.pushNgAt) other.sim->PushToConnections(B("NG"));
        };
        ShowTestWindow(octx);
        TestWindowOf(octx)->mitemPara_Wifi_Name_Set02->trigger();
        std::vector<std::string> boxes;
        for (const auto& b : other.t.boxes->boxes) {
            boxes.push_back(b.title + "|" + b.text);
            EXPECT_EQ(b.icon, MsgIcon::Information);
        }
        // The expected texts were built from this fixture's context: same files, same texts.
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(pauseCount, c.pauses);
        EXPECT_FALSE(octx.PortOpenedOnce);
        other.Commands();
        EXPECT_EQ(other.sim->OpenConnectionCount(), 0);
        FreeTestWindow(octx);
    }
}

TEST_F(TestMainTest, ActionsAreDisabledWhileAnItemWaits) {
    h.Start("QV-R671");
    h.sim->SetDoReply("wifi_update_params", B("OK"));
    TfrmTestMain& w = Window();
    bool checked = false;
    ctx.ProcessMessages = [&]() {
        EXPECT_FALSE(w.btnMore->isEnabled());
        EXPECT_FALSE(w.mitemPara_Wifi_Name_Set02->isEnabled());
        checked = true;
    };
    w.mitemPara_Wifi_Name_Set02->trigger();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(w.btnMore->isEnabled());
    EXPECT_TRUE(w.mitemPara_Wifi_Name_Set02->isEnabled());
}

}  // namespace
