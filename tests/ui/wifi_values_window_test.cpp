// The two Wi-Fi windows over named values against the simulator's Wi-Fi module: the read fills both
// panels, the write sends the values of the chosen mode in their order and the module applies
// them only on the update, inputs that cannot be sent are refused before anything goes out, a
// module that never answers, the restore, the G784 twin's module switch, and the form itself.
#include <gtest/gtest.h>

#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/general.h"
#include "support/qt/sim_window_harness.h"
#include "ui/wireless/frm_wifi_setting_mobile.h"
#include "ui/wireless/frm_wifi_setting_mobile_qv_g784.h"
#include "ui/common/edit_utils.h"
#include "ui/common/message_step.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

const std::string kPrefix = "\x1B\x1C& V1 ";

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

constexpr const char* kPlain = "T_frmWifiSetting_Mobile";
constexpr const char* kG784 = "TfrmWifiSetting_Mobile_QV_G784";

// What the printer received, as "kind name value" lines (the raw bytes are checked as well: each
// text command is the prefix, the command and CR LF).
std::vector<std::string> SentOf(const SimWindowHarness& world) {
    std::vector<std::string> out;
    for (const LogEntry& e : world.Commands()) {
        std::string line = printer_sim::KindName(e.kind) + " " + e.name;
        std::string text = "\"" + e.name + "\"";
        if (e.kind == CmdKind::SetVal) {
            line += " " + Text(e.value);
            text = "setval " + text + " \"" + Text(e.value) + "\"";
        } else {
            text = printer_sim::KindName(e.kind) + " " + text;
        }
        EXPECT_EQ(Text(e.raw), kPrefix + text + "\r\n") << line;
        out.push_back(line);
    }
    return out;
}

// The window of the class on a simulated printer of the model with its Wi-Fi module on.
std::unique_ptr<TWifiValuesForm> OpenIn(SimWindowHarness& world, const char* className,
                                        const std::string& model = "QV-G651") {
    world.Start(model);
    world.sim->SetWifiModule(true);
    std::unique_ptr<TWifiValuesForm> w(qobject_cast<TWifiValuesForm*>(world.ctx.Windows->Create(world.ctx, className)));
    EXPECT_NE(w, nullptr);
    if (w) w->show();
    return w;
}

// The values a module of the tests holds: the mode as given, DHCP off.
void SeedValues(SimWindowHarness& world, const std::string& mode) {
    const std::pair<const char*, std::string> values[] = {
        {"wifi_version", "WM-2.3"}, {"wifi_mac", "AA:BB:CC:DD:EE:01"}, {"wifi_mode", mode},
        {"wifi_name", "Lab-Net"},   {"wifi_password", "Secret-99"},    {"wifi_dhcp", "1"},
        {"wifi_ip", "10.0.0.7"},    {"wifi_ap_channel", "11"}};
    for (const auto& [n, v] : values) world.sim->SetValue(n, v);
}

// The values a read asks for, in their order.
std::vector<std::string> AllValueNames() {
    return {"wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_dhcp", "wifi_ip",
            "wifi_ap_channel"};
}

// The names of the getvals the printer received, in order.
std::vector<std::string> AskedOf(const SimWindowHarness& world) {
    std::vector<std::string> asked;
    for (const LogEntry& e : world.Commands())
        if (e.kind == CmdKind::GetVal) asked.push_back(e.name);
    return asked;
}

// What the window shows of each value: the edits' texts, the lists' selected items ("-1" none).
std::map<std::string, std::string> ShownOf(const TWifiValuesForm& w) {
    std::map<std::string, std::string> out;
    for (const QLineEdit* e : {w.Edit1, w.Edit2, w.Edit7, w.txtBTPWD, w.Edit3, w.Edit4, w.Edit5, w.Edit6})
        out[e->objectName().toStdString()] = e->text().toStdString();
    for (const QComboBox* c : {w.cmbInternationalCharacter, w.ComboBox1, w.ComboBox4})
        out[c->objectName().toStdString()] = std::to_string(c->currentIndex());
    return out;
}

// ShownOf after a read of SeedValues(mode) by a module lacking the named values: their controls
// show nothing.
std::map<std::string, std::string> ShownLacking(const std::vector<std::string>& lacking,
                                                const std::string& mode = "1") {
    std::map<std::string, std::string> out = {
        {"Edit1", "WM-2.3"},  {"Edit2", "AA:BB:CC:DD:EE:01"}, {"cmbInternationalCharacter", mode == "1" ? "0" : "1"},
        {"Edit7", "Lab-Net"}, {"txtBTPWD", "Secret-99"},      {"ComboBox1", "1"},
        {"Edit3", "10.0.0.7"}, {"Edit4", "Lab-Net"},          {"Edit5", "Secret-99"},
        {"Edit6", "10.0.0.7"}, {"ComboBox4", "10"}};
    const std::map<std::string, std::vector<std::string>> controls = {
        {"wifi_version", {"Edit1"}},      {"wifi_mac", {"Edit2"}},
        {"wifi_mode", {"cmbInternationalCharacter"}}, {"wifi_name", {"Edit7", "Edit4"}},
        {"wifi_password", {"txtBTPWD", "Edit5"}},     {"wifi_dhcp", {"ComboBox1"}},
        {"wifi_ip", {"Edit3", "Edit6"}},              {"wifi_ap_channel", {"ComboBox4"}}};
    for (const std::string& n : lacking)
        for (const std::string& c : controls.at(n)) out[c] = c.rfind("Edit", 0) == 0 || c == "txtBTPWD" ? "" : "-1";
    return out;
}

class WifiValuesWindowTest : public ::testing::Test {
protected:
    // The window of the class on a simulated printer of the model with its Wi-Fi module on.
    TWifiValuesForm& Open(const char* className, const std::string& model = "QV-G651") {
        win = OpenIn(h, className, model);
        return *win;
    }
    std::vector<std::string> Sent() const { return SentOf(h); }
    void ClearSent() {
        h.Commands();
        h.sim->ClearLog();
    }
    std::string Success(const char* restartKey) { return ctx.Lang_ParaSet_OK + "\r\n" + LangText(ctx, restartKey); }
    // The boxes as "title|text", each checked to be an information box unless it is the error box.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> out;
        for (const auto& b : h.t.boxes->boxes) out.push_back(b.title + "|" + b.text);
        return out;
    }
    std::string Info(const std::string& text) const { return ctx.Lang_MSG_Title_Warn + "|" + text; }
    void FillSta(TWifiValuesForm& w, const std::string& ssid, const std::string& pwd, int dhcp,
                 const std::string& ip) {
        w.cmbInternationalCharacter->setCurrentIndex(0);
        w.Edit7->setText(QString::fromStdString(ssid));
        w.txtBTPWD->setText(QString::fromStdString(pwd));
        w.ComboBox1->setCurrentIndex(dhcp);
        w.Edit3->setText(QString::fromStdString(ip));
    }
    void FillAp(TWifiValuesForm& w, const std::string& ssid, const std::string& pwd, const std::string& ip,
                int channelIndex) {
        w.cmbInternationalCharacter->setCurrentIndex(1);
        w.Edit4->setText(QString::fromStdString(ssid));
        w.Edit5->setText(QString::fromStdString(pwd));
        w.Edit6->setText(QString::fromStdString(ip));
        w.ComboBox4->setCurrentIndex(channelIndex);
    }

    SimWindowHarness h;
    Context& ctx = h.ctx;
    std::unique_ptr<TWifiValuesForm> win;
};

// ---- read ----

TEST_F(WifiValuesWindowTest, ReadFillsTheStaPanelAndCopiesItIntoTheApPanel) {
    for (const char* cls : {kPlain, kG784}) {
        SCOPED_TRACE(cls);
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> opened = OpenIn(world, cls);
        TWifiValuesForm& w = *opened;
        const std::pair<const char*, const char*> values[] = {
            {"wifi_version", "WM-2.3"}, {"wifi_mac", "AA:BB:CC:DD:EE:01"}, {"wifi_mode", "1"},
            {"wifi_name", "Lab-Net"},   {"wifi_password", "Secret-99"},    {"wifi_dhcp", "1"},
            {"wifi_ip", "10.0.0.7"},    {"wifi_ap_channel", "11"}};
        for (const auto& [n, v] : values) world.sim->SetValue(n, v);
        world.Commands();
        world.sim->ClearLog();
        w.ReadButton->click();
        EXPECT_EQ(SentOf(world), (std::vector<std::string>{"do wifi_read_params", "getval wifi_version", "getval wifi_mac",
                                                    "getval wifi_mode", "getval wifi_name", "getval wifi_password",
                                                    "getval wifi_dhcp", "getval wifi_ip", "getval wifi_ap_channel"}));
        EXPECT_EQ(w.Edit1->text(), "WM-2.3");
        EXPECT_EQ(w.Edit2->text(), "AA:BB:CC:DD:EE:01");
        EXPECT_EQ(w.cmbInternationalCharacter->currentIndex(), 0);
        EXPECT_FALSE(w.gpbBT->isHidden());
        EXPECT_TRUE(w.GroupBox1->isHidden());
        EXPECT_EQ(w.Edit7->text(), "Lab-Net");
        EXPECT_EQ(w.txtBTPWD->text(), "Secret-99");
        EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
        EXPECT_TRUE(w.Edit3->isEnabled());
        EXPECT_EQ(w.Edit3->text(), "10.0.0.7");
        EXPECT_EQ(w.Edit4->text(), "Lab-Net");
        EXPECT_EQ(w.Edit5->text(), "Secret-99");
        EXPECT_EQ(w.Edit6->text(), "10.0.0.7");
        EXPECT_EQ(w.ComboBox4->currentText(), "11");
        EXPECT_TRUE(world.t.boxes->boxes.empty());
        EXPECT_FALSE(world.ctx.PortOpenedOnce);

        // Replies that name no item: the mode and DHCP lists stay, the channel falls back to "1".
        world.sim->SetValue("wifi_mode", "");
        world.sim->SetValue("wifi_dhcp", "on");
        world.sim->SetValue("wifi_ap_channel", "13");
        w.ReadButton->click();
        EXPECT_EQ(w.cmbInternationalCharacter->currentIndex(), 0);
        EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
        EXPECT_EQ(w.ComboBox4->currentText(), "1");
    }
}

TEST_F(WifiValuesWindowTest, TheModulesAnswerToTheReadRequest) {
    struct Case {
        const char* cls;
        Bytes answer;  // to do "wifi_read_params"; empty: none
        bool readsValues;
        bool readError;
        int collects;
    };
    const Case cases[] = {
        {kPlain, B("NG"), false, true, 1},   {kG784, B("NG"), false, true, 1},
        {kPlain, {}, true, true, 6},         {kG784, {}, true, false, 2},
        {kPlain, B("OK"), true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + Text(c.answer));
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        world.sim->SetDoReply("wifi_read_params", c.answer);
        int collects = 0;
        // The pauses before each collect are counted by their message processing; the waits for a
        // reply (which process messages too) are left to the library here.
        world.ctx.Timing.MessageStepMs = 1 << 20;
        world.ctx.ProcessMessages = [&]() { ++collects; };
        w->ReadButton->click();
        bool gotValues = false;
        for (const LogEntry& e : world.Commands()) gotValues = gotValues || e.kind == CmdKind::GetVal;
        EXPECT_EQ(gotValues, c.readsValues);
        EXPECT_EQ(collects, c.collects);
        const std::vector<std::string> expected =
            c.readError ? std::vector<std::string>{world.ctx.Lang_Err_ReadData} : std::vector<std::string>{};
        EXPECT_EQ(world.BoxTexts(), expected);
        EXPECT_TRUE(w->ReadButton->isEnabled());
        EXPECT_FALSE(world.ctx.PortOpenedOnce);
    }
}

// A module that answers no value at all (no byte within the read's bound): with nothing answered
// to ask again, three values in a row with no answer from the start tell a module that has
// stopped, whether or not it answered the read request (that request's silence tells nothing: a
// module may well not confirm it and still give its values); the read ends there, and the window
// says once, with nothing asked after it, that the printer was not read, also where the read
// request's missing answer is no message.
TEST_F(WifiValuesWindowTest, AModuleThatAnswersNoValueEndsTheReadWithTheReadError) {
    struct Case {
        const char* cls;
        Bytes answer;  // to do "wifi_read_params"; empty: none
        bool frozen;   // the printer answers nothing at all from the read on
    };
    const Case cases[] = {{kPlain, B("OK"), false}, {kPlain, {}, false}, {kPlain, {}, true},
                          {kG784, B("OK"), false},  {kG784, {}, false},  {kG784, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + Text(c.answer) + (c.frozen ? " frozen" : ""));
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        world.sim->SetDoReply("wifi_read_params", c.answer);
        world.sim->SetFault("getval", printer_sim::Fault::NoReply());
        if (c.frozen) {
            world.Commands();
            world.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        }
        w->ReadButton->click();
        world.sim->Thaw();
        EXPECT_EQ(AskedOf(world), (std::vector<std::string>{"wifi_version", "wifi_mac", "wifi_mode"}));
        EXPECT_EQ(world.BoxTexts(), std::vector<std::string>{world.ctx.Lang_Err_ReadData});
        EXPECT_TRUE(w->ReadButton->isEnabled());
    }
}

// A module that does not answer the read request and lacks the version and the MAC is no stopped
// module: its two silent values are all the silence there is, so the mode, the name, the password,
// DHCP, the address and the channel are still asked and shown. The G784 twin says nothing of the
// missing answer; the other window says once, after the values are read, that the read request
// went unanswered.
TEST_F(WifiValuesWindowTest, AnUnansweredReadRequestIsNotASilentValue) {
    struct Case {
        const char* cls;
        bool readError;
    };
    for (const Case& c : {Case{kPlain, true}, Case{kG784, false}}) {
        SCOPED_TRACE(c.cls);
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        SeedValues(world, "1");
        world.sim->SetFault("do:wifi_read_params", printer_sim::Fault::NoReply());
        world.sim->SetFault("getval:wifi_version", printer_sim::Fault::NoReply());
        world.sim->SetFault("getval:wifi_mac", printer_sim::Fault::NoReply());
        world.Commands();
        world.sim->ClearLog();
        w->ReadButton->click();
        EXPECT_EQ(SentOf(world),
                  (std::vector<std::string>{"do wifi_read_params", "getval wifi_version", "getval wifi_mac",
                                            "getval wifi_mode", "getval wifi_name", "getval wifi_password",
                                            "getval wifi_dhcp", "getval wifi_ip", "getval wifi_ap_channel"}));
        EXPECT_EQ(ShownOf(*w), ShownLacking({"wifi_version", "wifi_mac"}));
        const std::vector<std::string> expected =
            c.readError ? std::vector<std::string>{world.ctx.Lang_Err_ReadData} : std::vector<std::string>{};
        EXPECT_EQ(world.BoxTexts(), expected);
        EXPECT_TRUE(w->ReadButton->isEnabled());
        EXPECT_FALSE(world.ctx.PortOpenedOnce);
    }
}

// What tells a module that stopped answering from one that lacks some values: after two values in
// a row with no answer, the last value it answered is asked again; with none answered yet, three in
// a row from the start. A module that lacks values never trips it and shows no message; one that
// stops ends the read with the read error after three value waits, and what it did not give shows
// nothing (counted by the requests the printer received, not by the clock).
TEST_F(WifiValuesWindowTest, AModuleThatStoppedIsToldByAValueItAnsweredAskedAgain) {
    const std::vector<std::string> all = AllValueNames();
    struct Case {
        const char* name;
        std::vector<std::string> lacking;   // never answered
        std::vector<std::string> onlyOnce;  // answered once; then the module answers nothing more
        std::vector<std::string> asked;
        bool stopped;
    };
    const std::vector<Case> cases = {
        {"lacks the version and the MAC", {"wifi_version", "wifi_mac"}, {}, all, false},
        {"lacks the name and the password",
         {"wifi_name", "wifi_password"},
         {},
         {"wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_mode", "wifi_dhcp", "wifi_ip",
          "wifi_ap_channel"},
         false},
        {"lacks the last three",
         {"wifi_dhcp", "wifi_ip", "wifi_ap_channel"},
         {},
         {"wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_dhcp", "wifi_ip",
          "wifi_password", "wifi_ap_channel"},
         false},
        {"stops after the mode",
         {},
         {"wifi_version", "wifi_mac", "wifi_mode"},
         {"wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_mode"},
         true},
        {"lacks the MAC, then stops after the name",
         {"wifi_mac"},
         {"wifi_version", "wifi_mode", "wifi_name"},
         {"wifi_version", "wifi_mac", "wifi_mode", "wifi_name", "wifi_password", "wifi_dhcp", "wifi_name"},
         true},
    };
    for (const char* cls : {kPlain, kG784}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cls) + ": " + c.name);
            SimWindowHarness world;
            std::unique_ptr<TWifiValuesForm> w = OpenIn(world, cls);
            SeedValues(world, "1");
            for (const std::string& n : c.lacking) world.sim->SetFault("getval:" + n, printer_sim::Fault::NoReply());
            if (!c.onlyOnce.empty()) {
                world.sim->SetFault("getval", printer_sim::Fault::NoReply());
                printer_sim::Fault once;
                once.times = 1;
                for (const std::string& n : c.onlyOnce) world.sim->SetFault("getval:" + n, once);
            }
            world.Commands();
            world.sim->ClearLog();
            w->ReadButton->click();
            EXPECT_EQ(AskedOf(world), c.asked);
            EXPECT_EQ(world.BoxTexts(),
                      c.stopped ? std::vector<std::string>{world.ctx.Lang_Err_ReadData} : std::vector<std::string>{});
            // Every value it did not give shows nothing, every other one what it gave.
            std::vector<std::string> missing = c.lacking;
            if (c.stopped)
                for (const std::string& n : all)
                    if (std::find(c.onlyOnce.begin(), c.onlyOnce.end(), n) == c.onlyOnce.end()) missing.push_back(n);
            EXPECT_EQ(ShownOf(*w), ShownLacking(missing));
        }
    }
}

// A module that lacks one value reads every other one into its control, shows no message (the
// window has none for a value the module does not give), and the missing value's control shows
// nothing. A write with nothing changed then sends exactly what was read and nothing of the
// missing value: its edit left empty or its list unchosen, it is neither checked nor sent. The
// mode is the one value a write cannot do without (it decides which values go): the write asks
// for it and sends nothing. A missing value the user types is sent as any other.
TEST_F(WifiValuesWindowTest, AModuleLackingAValueReadsEveryOtherOneAndAWriteLeavesTheMissingOneAlone) {
    const std::vector<std::string> staAll = {"setval wifi_mode 1", "setval wifi_password Secret-99",
                                             "setval wifi_name Lab-Net", "setval wifi_dhcp disable",
                                             "setval wifi_ip 10.0.0.7", "do wifi_update_params"};
    const std::vector<std::string> apAll = {"setval wifi_mode 2", "setval wifi_password Secret-99",
                                            "setval wifi_name Lab-Net", "setval wifi_ap_channel 11",
                                            "setval wifi_ip 10.0.0.7", "do wifi_update_params"};
    auto without = [](std::vector<std::string> lines, std::initializer_list<const char*> gone) {
        for (const char* g : gone) std::erase(lines, std::string(g));
        return lines;
    };
    // The missing value typed by the user instead: it goes out as any other value.
    auto typed = [](std::vector<std::string> lines, const std::string& read, const std::string& typedLine) {
        std::replace(lines.begin(), lines.end(), read, typedLine);
        return lines;
    };
    struct Case {
        const char* cls;
        const char* mode;  // the module's "wifi_mode"
        const char* lacking;
        std::vector<std::string> sent;  // by a write with nothing changed (but the typed text)
        const char* typeInto = nullptr;  // the missing value's edit, typed into after the read
        const char* text = nullptr;
    };
    const std::vector<Case> cases = {
        {kPlain, "1", "wifi_version", staAll},
        {kPlain, "1", "wifi_mac", staAll},
        {kPlain, "1", "wifi_mode", {}},
        {kPlain, "1", "wifi_name", without(staAll, {"setval wifi_name Lab-Net"})},
        {kPlain, "1", "wifi_password", without(staAll, {"setval wifi_password Secret-99"})},
        // The address goes only with DHCP off, and the module's DHCP setting is not known.
        {kPlain, "1", "wifi_dhcp", without(staAll, {"setval wifi_dhcp disable", "setval wifi_ip 10.0.0.7"})},
        {kPlain, "1", "wifi_ip", without(staAll, {"setval wifi_ip 10.0.0.7"})},
        {kPlain, "1", "wifi_ap_channel", staAll},
        {kPlain, "2", "wifi_ap_channel", without(apAll, {"setval wifi_ap_channel 11"})},
        {kPlain, "2", "wifi_ip", without(apAll, {"setval wifi_ip 10.0.0.7"})},
        {kPlain, "2", "wifi_dhcp", apAll},
        {kG784, "1", "wifi_version", staAll},
        {kG784, "1", "wifi_mac", staAll},
        {kG784, "1", "wifi_mode", {}},
        {kG784, "1", "wifi_name", without(staAll, {"setval wifi_name Lab-Net"})},
        {kG784, "2", "wifi_ap_channel", without(apAll, {"setval wifi_ap_channel 11"})},
        {kPlain, "1", "wifi_name", typed(staAll, "setval wifi_name Lab-Net", "setval wifi_name Typed-Net"), "Edit7",
         "Typed-Net"},
        {kPlain, "1", "wifi_password",
         typed(staAll, "setval wifi_password Secret-99", "setval wifi_password Typed-Pwd"), "txtBTPWD", "Typed-Pwd"},
        {kPlain, "1", "wifi_ip", typed(staAll, "setval wifi_ip 10.0.0.7", "setval wifi_ip 10.1.2.3"), "Edit3",
         "10.1.2.3"},
        {kPlain, "2", "wifi_name", typed(apAll, "setval wifi_name Lab-Net", "setval wifi_name Typed-Net"), "Edit4",
         "Typed-Net"},
        {kPlain, "2", "wifi_ip", typed(apAll, "setval wifi_ip 10.0.0.7", "setval wifi_ip 10.1.2.3"), "Edit6",
         "10.1.2.3"},
        {kG784, "2", "wifi_password",
         typed(apAll, "setval wifi_password Secret-99", "setval wifi_password Typed-Pwd"), "Edit5", "Typed-Pwd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " mode " + c.mode + " lacking " + c.lacking);
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        SeedValues(world, c.mode);
        world.sim->SetFault(std::string("getval:") + c.lacking, printer_sim::Fault::NoReply());
        world.Commands();
        world.sim->ClearLog();
        w->ReadButton->click();
        EXPECT_EQ(AskedOf(world), AllValueNames());
        EXPECT_TRUE(world.BoxTexts().empty());
        EXPECT_EQ(ShownOf(*w), ShownLacking({c.lacking}, c.mode));
        if (c.typeInto) {
            auto* edit = w->findChild<QLineEdit*>(c.typeInto);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, c.text);
        }

        world.sim->ClearLog();
        w->WriteButton->click();
        EXPECT_EQ(SentOf(world), c.sent);
        const std::string modeEmpty = LangText(world.ctx, "FormWifiSetting_ModeEmpty");
        const std::string saved = world.ctx.Lang_ParaSet_OK + "\r\n" + LangText(world.ctx, "_Msg_RestarPrinter");
        EXPECT_EQ(world.BoxTexts(), std::vector<std::string>{c.sent.empty() ? modeEmpty : saved});
    }
}

// A module that answers every value late (past its read's pause, well within the first-byte
// deadline) and lacks "wifi_mac": each answer is taken within its own value's wait, so the read
// shows what the same module answering at once shows, and a write sends the same bytes.
TEST_F(WifiValuesWindowTest, AModuleAnsweringLateReadsAsOneAnsweringAtOnce) {
    constexpr int kLateMs = 350;
    for (const char* cls : {kPlain, kG784}) {
        std::map<int, std::map<std::string, std::string>> shown;
        std::map<int, std::vector<std::string>> sent;
        for (int lateMs : {0, kLateMs}) {
            SCOPED_TRACE(std::string(cls) + " late " + std::to_string(lateMs));
            SimWindowHarness world;
            std::unique_ptr<TWifiValuesForm> w = OpenIn(world, cls);
            // Past the pause of either read ("wifi_version" of the G784 twin waits 300 ms before its
            // read), far within the first-byte deadline.
            world.ctx.Timing.ReadFirstByteMs = 1500;
            ASSERT_GT(kLateMs, std::max(world.ctx.Timing.GetValPauseMs, world.ctx.Timing.WifiEofReadPauseMs));
            ASSERT_LT(kLateMs + 500, world.ctx.Timing.GetValPauseMs + world.ctx.Timing.ReadFirstByteMs);
            SeedValues(world, "1");
            world.sim->SetFault("getval:wifi_mac", printer_sim::Fault::NoReply());
            if (lateMs > 0) world.sim->SetFault("getval", printer_sim::Fault::Delay(lateMs));
            world.Commands();
            world.sim->ClearLog();
            w->ReadButton->click();
            EXPECT_EQ(AskedOf(world), AllValueNames());
            EXPECT_TRUE(world.BoxTexts().empty());
            shown[lateMs] = ShownOf(*w);
            world.sim->ClearLog();
            w->WriteButton->click();
            sent[lateMs] = SentOf(world);
        }
        SCOPED_TRACE(cls);
        EXPECT_EQ(shown[0], ShownLacking({"wifi_mac"}));
        EXPECT_EQ(shown[kLateMs], shown[0]);
        EXPECT_EQ(sent[kLateMs], sent[0]);
    }
}

// A module whose first answer comes after that value's whole wait (its pause and the first-byte
// deadline): the late answer is dropped before the next request, so every other value shows its
// own answer (the late one is missing, or on a process woken late its own).
TEST_F(WifiValuesWindowTest, AnAnswerAfterItsWholeWaitLeavesTheNextValueItsOwn) {
    for (const char* cls : {kPlain, kG784}) {
        SCOPED_TRACE(cls);
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, cls);
        const TimingProfile& t = world.ctx.Timing;
        const int wholeWaitMs = std::max(t.GetValPauseMs, t.WifiEofReadPauseMs) + t.ReadFirstByteMs;
        constexpr int kLateMs = 150;
        // The drain before a request waits out the late answer (the version of one window is read
        // with the shorter pause: its answer comes later still past its wait).
        world.ctx.Timing.DrainMs = wholeWaitMs + kLateMs;
        world.ctx.Timing.DrainMaxMs = 2 * world.ctx.Timing.DrainMs;
        SeedValues(world, "1");
        world.sim->SetFault("getval:wifi_version", printer_sim::Fault::Delay(wholeWaitMs + kLateMs));
        w->ReadButton->click();
        EXPECT_EQ(AskedOf(world), AllValueNames());
        std::map<std::string, std::string> shown = ShownOf(*w);
        EXPECT_TRUE(shown["Edit1"] == "" || shown["Edit1"] == "WM-2.3") << shown["Edit1"];
        shown["Edit1"] = "";
        EXPECT_EQ(shown, ShownLacking({"wifi_version"}));
        EXPECT_TRUE(world.BoxTexts().empty());
    }
}

// ---- write ----

TEST_F(WifiValuesWindowTest, WriteSendsTheValuesOfTheModeAndTheModuleAppliesThemOnTheUpdate) {
    TWifiValuesForm& w = Open(kPlain);
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"STA, DHCP on: no address is checked or sent",
         [&] { FillSta(w, "Lab-Net", "Secret-99", 0, "not an address"); },
         {"setval wifi_mode 1", "setval wifi_password Secret-99", "setval wifi_name Lab-Net", "setval wifi_dhcp enable",
          "do wifi_update_params"}},
        {"STA, DHCP off",
         [&] { FillSta(w, "Lab-Net", "Pass\\Word", 1, " 10.0.0.9 "); },
         {"setval wifi_mode 1", "setval wifi_password Pass\\Word", "setval wifi_name Lab-Net",
          "setval wifi_dhcp disable", "setval wifi_ip 10.0.0.9", "do wifi_update_params"}},
        {"AP: address, name and password as typed",
         [&] { FillAp(w, "My-AP", "ApPass123", "192.168.4.1", 5); },
         {"setval wifi_mode 2", "setval wifi_password ApPass123", "setval wifi_name My-AP",
          "setval wifi_ap_channel 6", "setval wifi_ip 192.168.4.1", "do wifi_update_params"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSent();
        h.t.boxes->boxes.clear();
        c.fill();
        w.WriteButton->click();
        EXPECT_EQ(Sent(), c.sent);
        ASSERT_EQ(Boxes(), std::vector<std::string>{Info(Success("_Msg_RestarPrinter"))});
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Information);
        EXPECT_FALSE(ctx.PortOpenedOnce);
    }
    // What the module holds after the last write (the AP case).
    EXPECT_EQ(h.sim->Value("wifi_mode"), "2");
    EXPECT_EQ(h.sim->Value("wifi_name"), "My-AP");
    EXPECT_EQ(h.sim->Value("wifi_password"), "ApPass123");
    EXPECT_EQ(h.sim->Value("wifi_ap_channel"), "6");
    EXPECT_EQ(h.sim->Value("wifi_dhcp"), "1");  // from the STA case before it
}

// An address typed with leading zeros goes out in the decimal form it reads as, in both windows
// and both modes: "192.168.1.010" is sent as "192.168.1.10" (a module may read a leading zero as
// octal). SentOf checks each command's bytes against the protocol's text.
TEST_F(WifiValuesWindowTest, AnAddressWithLeadingZerosGoesOutInItsDecimalForm) {
    for (const char* cls : {kPlain, kG784}) {
        SCOPED_TRACE(cls);
        TWifiValuesForm& w = Open(cls);
        ClearSent();
        FillSta(w, "Lab-Net", "Secret-99", 1, "192.168.1.010");
        w.WriteButton->click();
        EXPECT_EQ(Sent(), (std::vector<std::string>{"setval wifi_mode 1", "setval wifi_password Secret-99",
                                                     "setval wifi_name Lab-Net", "setval wifi_dhcp disable",
                                                     "setval wifi_ip 192.168.1.10", "do wifi_update_params"}));
        ClearSent();
        FillAp(w, "My-AP", "ApPass123", " 010.000.000.001 ", 0);
        w.WriteButton->click();
        EXPECT_EQ(Sent(), (std::vector<std::string>{"setval wifi_mode 2", "setval wifi_password ApPass123",
                                                     "setval wifi_name My-AP", "setval wifi_ap_channel 1",
                                                     "setval wifi_ip 10.0.0.1", "do wifi_update_params"}));
        EXPECT_EQ(h.sim->Value("wifi_ip"), "10.0.0.1");
    }
}

TEST_F(WifiValuesWindowTest, AModelThatRestartsByItselfGetsTheWaitingText) {
    TWifiValuesForm& w = Open(kPlain, "QV-R846PRO");
    h.sim->SetDoReply("wifi_default", B("OK"));
    FillSta(w, "Lab-Net", "Secret-99", 0, "");
    w.WriteButton->click();
    h.t.boxes->okCancelAnswers = {true};
    w.Button1->click();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Info(Success("_Msg_WaittingRestar")),
                                                 ctx.Lang_MSG_Title_Warn + "|" + LangText(ctx, "FormWifiSetting_MSGRestore"),
                                                 Info(Success("_Msg_WaittingRestar"))}));
}

TEST_F(WifiValuesWindowTest, InputsThatCannotBeSentAreRefusedBeforeAnythingGoesOut) {
    TWifiValuesForm& w = Open(kPlain);
    const std::string lenErr = ReplaceTextFirst(LangText(ctx, "FormWifiSetting_PWDLenErr"), "{0}", "8");
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", [&] {}, LangText(ctx, "FormWifiSetting_ModeEmpty")},
        {"AP, blank name", [&] { FillAp(w, "   ", "ApPass123", "192.168.4.1", 0); },
         LangText(ctx, "FormWifiSetting_WIFINameEmpty")},
        {"AP, 7 characters", [&] { FillAp(w, "My-AP", "1234567", "192.168.4.1", 0); }, lenErr},
        {"AP, bad address", [&] { FillAp(w, "My-AP", "12345678", "192.168.4.300", 0); },
         LangText(ctx, "FormWifiSetting_InvalidIP")},
        {"AP, hexadecimal address", [&] { FillAp(w, "My-AP", "12345678", "0XC0.168.4.1", 0); },
         LangText(ctx, "FormWifiSetting_InvalidIP")},
        {"AP, no channel", [&] { FillAp(w, "My-AP", "12345678", "192.168.4.1", -1); },
         LangText(ctx, "FormWifiSetting_ChannelEmpty")},
        {"STA, no DHCP choice", [&] { FillSta(w, "Lab-Net", "Secret-99", -1, ""); },
         LangText(ctx, "FormWifiSetting_DHCPEmpty")},
        {"STA, DHCP off, bad address", [&] { FillSta(w, "Lab-Net", "Secret-99", 1, "10.0.0.x"); },
         LangText(ctx, "FormWifiSetting_InvalidIP")},
        {"STA, 7 characters after trimming", [&] { FillSta(w, "Lab-Net", " 1234567 ", 0, ""); }, lenErr},
        {"name with a double quote", [&] { FillSta(w, "Lab\"Net", "Secret-99", 0, ""); },
         LangText(ctx, "FormWifiSetting_SSIDUnsafe")},
        {"name outside the code page", [&] { FillSta(w, "Lab-网", "Secret-99", 0, ""); },
         LangText(ctx, "FormWifiSetting_SSIDUnsafe")},
        {"password ending in CR LF", [&] { FillSta(w, "Lab-Net", "Secret-99\r\n", 0, ""); },
         LangText(ctx, "FormWifiSetting_PWDUnsafe")},
        {"password with a tab", [&] { FillAp(w, "My-AP", "Secret\t99", "192.168.4.1", 0); },
         LangText(ctx, "FormWifiSetting_PWDUnsafe")},
        {"password with DEL", [&] { FillSta(w, "Lab-Net", "Secret-99\x7F", 0, ""); },
         LangText(ctx, "FormWifiSetting_PWDUnsafe")},
    };
    ClearSent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.t.boxes->boxes.clear();
        c.fill();
        w.WriteButton->click();
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
        EXPECT_EQ(h.t.boxes->boxes[0].text, c.message);
        EXPECT_EQ(h.t.boxes->boxes[0].title, ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
        EXPECT_EQ(h.t.boxes->boxes[0].text.find("Secret"), std::string::npos);  // no password in a box
        w.cmbInternationalCharacter->setCurrentIndex(-1);
    }
    EXPECT_TRUE(h.Commands().empty());
}

// A value the module answers "NG" is the failure naming its field: nothing after it is sent, the
// update is never asked for, and the module keeps what it had.
TEST_F(WifiValuesWindowTest, AValueAnsweredNgIsTheFailureNamingItsFieldAndNothingIsApplied) {
    struct Case {
        const char* cls;
        std::vector<std::string> refused;
        std::vector<std::string> sent;
        const char* field;
    };
    const Case cases[] = {
        {kPlain, {"wifi_mode", "wifi_password", "wifi_name", "wifi_dhcp"}, {"setval wifi_mode 1"}, "Wi-Fi mode"},
        {kG784, {"wifi_mode", "wifi_password", "wifi_name", "wifi_dhcp"}, {"setval wifi_mode 1"}, "Wi-Fi mode"},
        {kPlain, {"wifi_name"}, {"setval wifi_mode 1", "setval wifi_password Secret-99", "setval wifi_name Lab-Net"},
         "Wi-Fi name (SSID)"},
        {kG784, {"wifi_dhcp"},
         {"setval wifi_mode 1", "setval wifi_password Secret-99", "setval wifi_name Lab-Net", "setval wifi_dhcp enable"},
         "DHCP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.refused.back());
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        world.sim->SetValue("wifi_name", "Old-Net");
        for (const std::string& name : c.refused) world.sim->RefuseValueWrite(name);
        FillSta(*w, "Lab-Net", "Secret-99", 0, "");
        w->WriteButton->click();
        EXPECT_EQ(world.BoxTexts(), std::vector<std::string>{world.ctx.Lang_ParaSet_Fail + " (" + c.field + ")"});
        EXPECT_EQ(SentOf(world), c.sent);
        EXPECT_EQ(world.sim->Value("wifi_name"), "Old-Net");
        EXPECT_EQ(world.sim->OpenConnectionCount(), 0);
    }
}

TEST_F(WifiValuesWindowTest, AModuleThatNeverAnswersTheUpdate) {
    struct Case {
        const char* cls;
        Bytes answer;
        int collects;
        std::string text;
    };
    // Built from this fixture's context: same files, same texts.
    const Case cases[] = {
        // No answer to a write is no failed read: the window says the settings may not be saved.
        {kPlain, {}, 6, LangText(ctx, "FormWifiSetting_WriteUnanswered")},
        {kG784, {}, 2, LangText(ctx, "FormWifiSetting_NotConfirmed")},
        // The module refused the values: said so, not "failed to read".
        {kPlain, B("NG"), 1, LangText(ctx, "FormWifiSetting_UpdateRefused")},
        {kG784, B("NG"), 1, LangText(ctx, "FormWifiSetting_UpdateRefused")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + Text(c.answer));
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        world.sim->SetDoReply("wifi_update_params", c.answer);
        int collects = 0;
        // The pauses before each collect are counted by their message processing; the waits for a
        // reply (which process messages too) are left to the library here.
        world.ctx.Timing.MessageStepMs = 1 << 20;
        world.ctx.ProcessMessages = [&]() { ++collects; };
        FillSta(*w, "Lab-Net", "Secret-99", 0, "");
        w->WriteButton->click();
        EXPECT_EQ(collects, c.collects);
        EXPECT_EQ(world.BoxTexts(), std::vector<std::string>{c.text});
        EXPECT_FALSE(world.ctx.PortOpenedOnce);
        world.Commands();
        EXPECT_EQ(world.sim->OpenConnectionCount(), 0);
    }
}

// The same module with the shipped waits and a first-byte deadline of 5 s, on the system clock
// (the pauses before the collects stay on the fake clock): a collect that waited the deadline
// would show by seconds, so the read and the write end within their own waits and a wide margin.
TEST_F(WifiValuesWindowTest, AModuleThatNeverAnswersCostsNoReadDeadlines) {
    struct Case {
        const char* cls;
        bool write;
        int collects;
        int readPauseMs;
        size_t boxes;  // the read error, the not-confirmed text; none where the window goes on
    };
    const Case cases[] = {
        {kPlain, false, 6, 100, 1}, {kPlain, true, 6, 100, 1}, {kG784, false, 2, 50, 0}, {kG784, true, 2, 50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + (c.write ? " write" : " read"));
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, c.cls);
        world.ctx.Timing = TimingProfile{};
        world.ctx.Timing.ReadFirstByteMs = 5000;
        world.sim->SetDoReply("wifi_read_params", {});
        world.sim->SetDoReply("wifi_update_params", {});
        FillSta(*w, "Lab-Net", "Secret-99", 0, "");
        const auto start = std::chrono::steady_clock::now();
        (c.write ? w->WriteButton : w->ReadButton)->click();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // The write's four setvals wait 30 + 100 ms each (the read's eight getvals are answered at
        // once, each read ending with its idle gap); each collect waits its read's pause.
        EXPECT_LT(ms, 4 * (30 + 100) + c.collects * c.readPauseMs + 3000);
        EXPECT_EQ(world.BoxTexts().size(), c.boxes);
    }
}

TEST_F(WifiValuesWindowTest, ControlsAreDisabledWhileTheModuleIsAwaited) {
    TWifiValuesForm& w = Open(kPlain);
    FillSta(w, "Lab-Net", "Secret-99", 1, "10.0.0.9");
    bool checked = false;
    ctx.ProcessMessages = [&]() {
        for (QWidget* c : std::initializer_list<QWidget*>{w.cmbInternationalCharacter, w.Edit4, w.txtBTPWD,
                                                          w.ComboBox1, w.Edit3, w.ReadButton, w.WriteButton, w.Button1})
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
        EXPECT_FALSE(w.FReady);
        checked = true;
    };
    w.WriteButton->click();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(w.FReady);
    for (QWidget* c : std::initializer_list<QWidget*>{w.cmbInternationalCharacter, w.ComboBox1, w.Edit3,
                                                      w.ReadButton, w.WriteButton, w.Button1})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(w.Edit3->isEnabled());
}

// ---- restore and the module switch ----

TEST_F(WifiValuesWindowTest, RestoreAsksThenSendsTheDefault) {
    TWifiValuesForm& w = Open(kPlain);
    h.sim->SetValue("wifi_name", "Changed");
    ClearSent();
    w.Button1->click();  // the question answered Cancel
    EXPECT_TRUE(h.Commands().empty());
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    EXPECT_EQ(h.t.boxes->boxes[0].kind, "okcancel");
    EXPECT_TRUE(h.t.boxes->boxes[0].cancelIsDefault);
    EXPECT_TRUE(h.t.boxes->boxes[0].topmost);

    // What the module answers the restore is what the window says: done, refused, or only sent.
    const std::pair<Bytes, std::string> answers[] = {{B("OK"), Success("_Msg_RestarPrinter")},
                                                     {B("NG"), LangText(ctx, "FormWifiSetting_RestoreRefused")},
                                                     {{}, LangText(ctx, "FormWifiSetting_RestoreSent")}};
    for (const auto& [answer, text] : answers) {
        SCOPED_TRACE(Text(answer));
        h.sim->SetDoReply("wifi_default", answer);
        h.t.boxes->boxes.clear();
        h.t.boxes->okCancelAnswers = {true};
        ClearSent();
        w.Button1->click();
        EXPECT_EQ(Sent(), std::vector<std::string>{"do wifi_default"});
        EXPECT_EQ(h.sim->Value("wifi_name"), "PRINTER-AP");
        ASSERT_EQ(h.t.boxes->boxes.size(), 2u);
        EXPECT_EQ(Boxes()[1], Info(text));
        EXPECT_FALSE(ctx.PortOpenedOnce);
    }

    // A port that does not open: its error box only, no success text.
    h.t.boxes->boxes.clear();
    h.t.boxes->okCancelAnswers = {true};
    h.sim->SetRefuseConnections(true);
    w.Button1->click();
    ASSERT_EQ(h.t.boxes->boxes.size(), 2u);
    EXPECT_EQ(h.t.boxes->boxes[1].text.rfind(ctx.Lang_Err_OpenPort + ":", 0), 0u);
}

// The module's switch is said to be done only when the module answers the update "OK": "NG" is
// its refusal (the module keeps its state), no answer leaves it unconfirmed.
TEST_F(WifiValuesWindowTest, TheG784ModuleButtonsSwitchThePortAndSayWhatTheModuleAnswered) {
    struct Case {
        Bytes answer;  // to do "wifi_update_params"; empty: none
        int collects;
        std::string text;
        bool switched;
    };
    const Case cases[] = {
        {B("OK"), 1, Success("_Msg_RestarPrinter"), true},
        {B("NG"), 1, LangText(ctx, "FormWifiSetting_UpdateRefused"), false},
        {{}, 2, LangText(ctx, "FormWifiSetting_NotConfirmed"), true},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            SCOPED_TRACE(Text(c.answer) + (on ? " on" : " off"));
            SimWindowHarness world;
            std::unique_ptr<TWifiValuesForm> opened = OpenIn(world, kG784);
            auto* w = static_cast<TfrmWifiSetting_Mobile_QV_G784*>(opened.get());
            world.sim->SetDoReply("wifi_update_params", c.answer);
            world.sim->SetValue("wifi_port", on ? "disable" : "enable");
            int collects = 0;
            // The pauses before each collect are counted by their message processing; the waits
            // for a reply (which process messages too) are left to the library here.
            world.ctx.Timing.MessageStepMs = 1 << 20;
            world.ctx.ProcessMessages = [&]() { ++collects; };
            (on ? w->btnOpenWifi : w->btnCloseWifi)->click();
            const std::string value = on ? "enable" : "disable";
            EXPECT_EQ(SentOf(world), (std::vector<std::string>{"setval wifi_port " + value, "do wifi_update_params"}));
            EXPECT_EQ(world.sim->Value("wifi_port"), c.switched ? value : (on ? "disable" : "enable"));
            EXPECT_EQ(world.BoxTexts(), std::vector<std::string>{c.text});
            EXPECT_EQ(collects, c.collects);
            EXPECT_FALSE(world.ctx.PortOpenedOnce);
        }
    }
}

// A module that refuses the switch's value answers the setval "NG": the refusal, and the update
// is never asked for.
TEST_F(WifiValuesWindowTest, TheG784ModuleSwitchRefusedByItsValueAsksNoUpdate) {
    auto& w = static_cast<TfrmWifiSetting_Mobile_QV_G784&>(Open(kG784));
    h.sim->RefuseValueWrite("wifi_port");
    ClearSent();
    w.btnCloseWifi->click();
    EXPECT_EQ(Sent(), std::vector<std::string>{"setval wifi_port disable"});
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(ctx, "FormWifiSetting_UpdateRefused")});
    EXPECT_EQ(h.sim->Value("wifi_port"), "enable");
}

// ---- the form ----

TEST_F(WifiValuesWindowTest, TheFormInBothLanguages) {
    h.Start("QV-G651");
    for (const char* lang : {"1033", "2052"}) {
        for (const char* cls : {kPlain, kG784}) {
            SCOPED_TRACE(std::string(lang) + " " + cls);
            ctx.LanguageId = lang;
            ctx.ZorvVar->LangSection = lang;
            LoadCommonTexts(ctx);
            std::unique_ptr<TWifiValuesForm> w(qobject_cast<TWifiValuesForm*>(ctx.Windows->Create(ctx, cls)));
            ASSERT_NE(w, nullptr);
            w->show();
            EXPECT_EQ(w->windowTitle().toStdString(), LangText(ctx, "FormWifiSetting_Caption"));
            EXPECT_EQ(w->lblStaSSID->text().toStdString(), LangText(ctx, "FormWifiSetting_lblSSID"));
            EXPECT_EQ(w->lblApSSID->text(), w->lblStaSSID->text());
            EXPECT_EQ(w->Label10->text().toStdString(), LangText(ctx, "FormWifiSetting_lblChannel"));
            EXPECT_EQ(w->Button1->text().toStdString(), LangText(ctx, "FormWifiSetting_lblRestore"));
            EXPECT_EQ(w->ReadButton->text().toStdString(), ctx.Lang_Read);
            EXPECT_EQ(w->WriteButton->text().toStdString(), ctx.Lang_Set);
            EXPECT_EQ(w->ComboBox1->itemText(1).toStdString(), ctx.Lang_Disable);
            EXPECT_EQ(w->ComboBox4->count(), 11);
            EXPECT_EQ(w->ComboBox4->currentIndex(), -1);
            EXPECT_EQ(w->ReadButton->objectName(), std::string(cls) == kPlain ? "btnSet" : "btnRead");
            EXPECT_EQ(w->WriteButton->objectName(), std::string(cls) == kPlain ? "btnClose" : "btnSet");
            EXPECT_EQ(w->btnOpenWifi != nullptr, std::string(cls) == kG784);
            if (w->btnOpenWifi) {
                EXPECT_EQ(w->btnOpenWifi->text().toStdString(), LangText(ctx, "Lang_OpenWifi"));
            }
            // The AP panel lies where the STA panel is; the mode decides which one is in front.
            EXPECT_EQ(w->GroupBox1->pos(), w->gpbBT->pos());
            for (int mode : {0, 1}) {
                w->cmbInternationalCharacter->setCurrentIndex(mode);
                EXPECT_EQ(w->gpbBT->isHidden(), mode != 0);
                EXPECT_EQ(w->GroupBox1->isHidden(), mode == 0);
            }
        }
    }
}

TEST_F(WifiValuesWindowTest, TheNameAndPasswordEditsDropBlanksAndCharactersAbove127) {
    TWifiValuesForm& w = Open(kPlain);
    for (QLineEdit* e : {w.Edit7, w.txtBTPWD, w.Edit4, w.Edit5}) {
        SCOPED_TRACE(e->objectName().toStdString());
        e->clear();
        for (QChar ch : QString::fromUtf8("a b\"é~")) {
            // Typed characters, as the keyboard delivers them (QTest knows no key for "é").
            QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? ch.toUpper().unicode() : 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(e, &press);
        }
        EXPECT_EQ(e->text(), "ab\"~");
        EXPECT_EQ(TypedLengthLimit(e), 31);
    }
    EXPECT_EQ(w.txtBTPWD->echoMode(), QLineEdit::Password);
    w.CheckBox1->setChecked(true);
    EXPECT_EQ(w.txtBTPWD->echoMode(), QLineEdit::Normal);
    w.CheckBox2->setChecked(true);
    EXPECT_EQ(w.Edit5->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(TypedLengthLimit(w.Edit3), 15);
}

// The module's switch waits for the printer with the window's way out: while it waits the window
// says so, and Escape ends the wait (its deadlines far beyond the test's run), closes the window,
// shows no box, and the update that would follow never goes out.
TEST(WifiValuesWindowWayOut, EscapeEndsTheModuleSwitchWhileItWaits) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        SimWindowHarness world;
        std::unique_ptr<TWifiValuesForm> w = OpenIn(world, kG784);
        ASSERT_NE(w, nullptr);
        QPushButton* button = w->findChild<QPushButton*>(on ? "btnOpenWifi" : "btnCloseWifi");
        ASSERT_NE(button, nullptr);
        world.sim->WaitUntilQuiet(10, 3000);
        world.sim->ClearLog();
        world.t.boxes->boxes.clear();
        world.sim->SetFault("setval:wifi_port", printer_sim::Fault::NoReply());
        world.ctx.Timing.ReadFirstByteMs = world.ctx.Timing.GetValPollMs = 600000;
        UseGuiWaitSteps(world.ctx, *QCoreApplication::instance());
        const std::function<void()> step = world.ctx.ProcessMessages;
        const QString waitText = QString::fromStdString(LangText(world.ctx, "Lang_WaitPrinterEscStops"));
        bool posted = false;
        world.ctx.ProcessMessages = [&] {
            if (!posted && w->windowTitle().contains(waitText)) {
                posted = true;
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(w.get(), new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
            }
            step();
        };
        button->click();
        EXPECT_TRUE(posted);
        while (w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(world.BoxTexts().empty());
        for (const auto& e : world.Commands()) EXPECT_NE(e.name, "wifi_update_params");
    }
}

}  // namespace
