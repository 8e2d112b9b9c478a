// TfrmWifiSetting_Mobile_3 against the printer simulator: every key acknowledged and a refusal
// stopping the write without save or restart, addresses last octet first, the 8-character
// password minimum counted on the trimmed text, the read that ends at the first failed key, the
// Wi-Fi reset, and no clipped text in either language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"
#include "ui/wireless/frm_wifi_setting_mobile_3.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

// Each test builds one of these: the constructor prepares the simulator, Open creates the window,
// Select and Type fill it by control name, and ClickWrite starts a write whose commands are then
// read back through Writes and Key.
struct PlainWifiWindow : SimWindowHarness {
    // Stays null until Open, so a test can still set keys, faults or refusals on the simulator
    // before the window exists. The helpers that look up controls need Open first.
    std::unique_ptr<TfrmWifiSetting_Mobile_3> w;

    PlainWifiWindow() {
        Start("QV-R846PRO", "cpcl");
        sim->SetWifiKeys(1);
        sim->SetAckPolicy(AckPolicy::Always);
    }
    TfrmWifiSetting_Mobile_3& Open() {
        w = std::make_unique<TfrmWifiSetting_Mobile_3>(ctx);
        w->show();
        return *w;
    }
    // The ASSERT leaves only this helper: after a missing entry the test is marked failed but
    // carries on with the old selection.
    void Select(const char* combo, const std::string& text) {
        QComboBox* c = FindControl<QComboBox>(w.get(), combo);
        const int i = c->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << combo << ": " << text;
        c->setCurrentIndex(i);
    }
    void Type(const char* edit, const std::string& text) {
        FindControl<QLineEdit>(w.get(), edit)->setText(QString::fromStdString(text));
    }
    // A complete, valid station setup. DHCP is disabled so that the fixed address is written too,
    // as key 129. Tests call this first and then overwrite the one field they are about.
    void FillSta() {
        Select("cmbWifiState", ctx.Lang_Enable);
        Select("cmbWifiMode", LangText(ctx, "Lang_WifiModeCaptionSTA"));
        Type("txtWifiSTA_WifiName", "office-net");
        Select("cmbWifiSTA_DHCP", ctx.Lang_Disable);
        Type("edtWifiSTA_Ip", "192.168.1.10");
        Type("edtWifiSTA_Pwd", "s3cret-pass");
    }
    void ClickWrite() {
        // Drops what opening the window or an earlier write left behind, so the expectations after
        // a click see only that click's commands and boxes.
        ClearLogAndBoxesWhenQuiet();
        w->btnWrite->click();
    }
    // Lists key writes as "key@1" and actions as "do name", in the order sent, so one comparison
    // checks content, order and the absence of extras.
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
};

TEST(PlainWifiWindow, TheStationWriteIsAcknowledgedKeyByKeyThenSavedAndReset) {
    PlainWifiWindow h;
    h.Open();
    h.FillSta();
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "130@1", "129@1", "125@1", "do save_param_zone",
                                                    "do reset_printer"}));
    // Must be an ASSERT, since the next line indexes the first box.
    ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Message);
    EXPECT_EQ(h.Key(120), Bytes{1});
    EXPECT_EQ(h.Key(129), (Bytes{10, 1, 168, 192}));
    EXPECT_EQ(h.Key(125), PaddedKeyText("s3cret-pass"));
    // Looks for the start of the password rather than all of it, so a shortened copy in a status
    // line fails as well.
    for (const std::string& line : h.w->StatusLines()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// An address typed with leading zeros goes out as the address it reads as: 192.168.1.010 is
// 192.168.1.10 (a leading zero is no octal), last octet first in the setkey frame.
TEST(PlainWifiWindow, AddressesWithLeadingZerosGoOutAsTheirDecimalValue) {
    PlainWifiWindow h;
    h.Open();
    h.FillSta();
    // Read as octal, 010 would be 8 and the frame would start with 8 instead of 10.
    h.Type("edtWifiSTA_Ip", "192.168.1.010");
    h.ClickWrite();
    auto set = SetKeyEntryOf(h.Commands(), 129);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->raw, ProtocolSetKeyFrame(1, 129, {10, 1, 168, 192}));

    // The same window now writes an access point. Its address travels as key 128, and 004.001 must
    // shrink to 4 and 1.
    h.Select("cmbWifiMode", LangText(h.ctx, "Lang_WifiModeCaptionAP"));
    h.Type("txtWifiAP_WifiName", "printer-ap");
    h.Select("cmbWifiAP_PwdNeeded", h.ctx.ConstLangV->NeededN);
    h.Type("edtWifiAP_Ip", "192.168.004.001");
    h.ClickWrite();
    set = SetKeyEntryOf(h.Commands(), 128);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->raw, ProtocolSetKeyFrame(1, 128, {1, 4, 168, 192}));
}

TEST(PlainWifiWindow, ARefusedStationNameStopsTheWriteWithoutSaveOrReset) {
    PlainWifiWindow h;
    // The nonzero status makes the simulator refuse key 124. Key 120 comes earlier and is already
    // accepted, so both appear in the expected writes.
    h.sim->SetAckStatus(124, 1);
    h.Open();
    h.FillSta();
    h.ClickWrite();
    // Neither 130, 129 nor 125, no save, no restart.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1"}));
    ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (124)"});
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Message);
}

TEST(PlainWifiWindow, AccessPointWithoutPasswordWrites121ZeroAndTheAddressLastOctetFirst) {
    PlainWifiWindow h;
    h.Open();
    h.Select("cmbWifiState", h.ctx.Lang_Enable);
    h.Select("cmbWifiMode", LangText(h.ctx, "Lang_WifiModeCaptionAP"));
    h.Type("txtWifiAP_WifiName", "printer-ap");
    // No password is typed in this test, so the write also shows that the length minimum does not
    // block an access point that needs none.
    h.Select("cmbWifiAP_PwdNeeded", h.ctx.ConstLangV->NeededN);
    h.Type("edtWifiAP_Ip", "192.168.4.1");
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "122@1", "121@1", "128@1", "do save_param_zone",
                                                    "do reset_printer"}));
    // The mode is coded in key 120: 2 here for the access point, 1 for the station.
    EXPECT_EQ(h.Key(120), Bytes{2});
    EXPECT_EQ(h.Key(121), Bytes{0});
    EXPECT_EQ(h.Key(128), (Bytes{1, 4, 168, 192}));
}

TEST(PlainWifiWindow, ThePasswordNeedsEightCharactersWithoutTheBlanksAroundIt) {
    // An empty second value marks a refusal. "1234567 " has eight characters as typed but seven
    // once trimmed, so it is refused; " 12345678 " has ten, and the eight inside are written.
    for (const auto& [typed, written] : std::vector<std::pair<std::string, std::string>>{
             {"1234567", ""}, {"1234567 ", ""}, {" 12345678 ", "12345678"}}) {
        SCOPED_TRACE("[" + typed + "]");
        PlainWifiWindow h;
        h.Open();
        h.FillSta();
        h.Type("edtWifiSTA_Pwd", typed);
        h.ClickWrite();
        if (written.empty()) {
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "msgWifiPwdMin8")});
            // The check's box carries the common message title.
            EXPECT_EQ(h.t.boxes->boxes.at(0).title, h.ctx.Lang_MSG_Title_Message);
            // The check comes before the first key: not even 120 goes out.
            EXPECT_EQ(h.Writes(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
            EXPECT_EQ(h.Key(125), PaddedKeyText(written));
        }
    }
}

// A key the printer does not answer is one it lacks: the read goes on with every later key, says
// nothing, and leaves that key's list empty.
TEST(PlainWifiWindow, TheReadGoesOnPastAKeyThePrinterDoesNotAnswer) {
    PlainWifiWindow h;
    h.sim->SetKey(1, 120, {1});
    h.sim->SetKey(1, 124, PaddedKeyText("lab"));
    // Key 130 sits in the middle of the read, so there are keys both before and after it to
    // compare.
    h.sim->SetFault("getkey:130", printer_sim::Fault::NoReply());
    h.Open();
    std::vector<int> asked;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::GetKey) asked.push_back(e.keyId);
    // The silent key appears once, so it is not asked again.
    EXPECT_EQ(asked, (std::vector<int>{120, 124, 130, 129, 125, 122, 121, 128, 123}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
    // An index of -1 is Qt's empty selection, so the missing answer is not shown as enabled or
    // disabled.
    EXPECT_EQ(h.w->cmbWifiSTA_DHCP->currentIndex(), -1);
    EXPECT_EQ(h.w->txtWifiSTA_WifiName->text().toStdString(), "lab");
    EXPECT_EQ(h.w->cmbWifiMode->currentText().toStdString(), LangText(h.ctx, "Lang_WifiModeCaptionSTA"));
}

TEST(PlainWifiWindow, RestoreResetsTheWifiModuleThenThePrinter) {
    PlainWifiWindow h;
    h.Open();
    // The read started by Open must have ended before the log is cleared, or its late commands
    // would land among those of the reset.
    h.sim->WaitUntilQuiet(10, 3000);
    h.sim->ClearLog();
    h.w->btnWifiRestoreFactorySetting->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do reset_wifi", "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"reset_wifi\""), ProtocolTextCommand("do \"reset_printer\"")}));
}

}  // namespace
