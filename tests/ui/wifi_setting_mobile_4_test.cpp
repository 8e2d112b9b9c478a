// TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671 against the printer simulator: the refusal of
// every other model without printer traffic; the scan of the fixture reply (duplicates, broken
// lines) into the SSID list; a scanned SSID's authentication selected and written as key 121
// only with its write flag; the station SSID as UTF-8, a name over 32 bytes refused; the read
// that ends at the first failed key and shows key 121 as password-needed and AP mode; Wi-Fi off;
// the restore; no clipped text in either language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/option_lists.h"
#include "support/protocol_bytes.h"
#include "support/qt/caption_fit.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/wait_events.h"
#include "support/sim_command_log.h"
#include "ui/wireless/frm_wifi_setting_mobile_4_qv_r671.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;

struct ScanWifiWindow : SimWindowHarness {
    std::unique_ptr<TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671> w;

    explicit ScanWifiWindow(const std::string& model = "QV-R671") {
        Start(model, "cpcl");
        sim->SetWifiKeys(1);
        sim->SetValue("wifi_version", "V3.0");
        sim->SetDoReply("wifi_scan", printer_sim::WifiScanFixtureReply());
        sim->SetDoReply("save_param_zone", {0});  // the status byte after the save
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // read after each key, not examined
        ctx.ModelCap_0103160002 = 1;  // STA authentication settable
        ctx.ModelCap_0103250002 = 1;  // AP authentication settable
    }
    TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671& Open() {
        w = std::make_unique<TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671>(ctx);
        w->show();
        return *w;
    }
    void Select(QComboBox* c, const std::string& text) {
        const int i = c->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << c->objectName().toStdString() << ": " << text;
        c->setCurrentIndex(i);
    }
    void FillSta(const std::string& ssid) {
        Select(w->cmbWifiState, ctx.Lang_Enable);
        Select(w->cmbWifiMode, LangText(ctx, "Lang_WifiModeCaptionSTA"));
        w->cmbWifiSTA_WifiName->setEditText(QString::fromStdString(ssid));
        Select(w->cmbWifiSTA_DHCP, ctx.Lang_Enable);
        w->edtWifiSTA_Pwd->setText("s3cret-pass");
    }
    void ClickWrite() {
        ClearLogAndBoxesWhenQuiet();
        w->btnWrite->click();
    }
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    std::vector<std::string> Items(QComboBox* c) {
        std::vector<std::string> out;
        for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
        return out;
    }
    std::string StaAuthCaption(int mode) { return GetStaAuthModeCaption(ctx, mode); }
};

TEST(ScanWifiWindow, AnyOtherModelIsRefusedAndTheWindowClosesWithoutPrinterTraffic) {
    ScanWifiWindow h("QV-R846PRO");
    h.Open();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{"This window is only for the models QV-R671."});
    EXPECT_TRUE(WaitWithEvents([&] { return !h.w->isVisible(); }, 2000));
    EXPECT_EQ(h.sim->ConnectionCount(), 0);
}

TEST(ScanWifiWindow, TheScanListsTheValidLinesInOrderWithTheirDuplicates) {
    ScanWifiWindow h;
    h.Open();
    h.ClearLogAndBoxesWhenQuiet();
    h.w->btnWifiSTA_WifiName_Scan->click();
    const std::vector<std::string> sent = h.Writes();
    EXPECT_EQ(sent, std::vector<std::string>{"do wifi_scan"});
    EXPECT_EQ(TextCommandBytesOf(h.Commands()), std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"wifi_scan\"")});
    const std::vector<std::string> expected = {"office-net", "guest", "office-net", "咖啡 店", "guest"};
    EXPECT_EQ(h.Items(h.w->cmbWifiSTA_WifiName), expected);
    ASSERT_EQ(h.w->ScannedAccessPoints().Items.size(), expected.size());
    EXPECT_EQ(h.w->ScannedAccessPoints().Items[2]->Auth, "4");
    EXPECT_EQ(h.w->cmbWifiSTA_WifiName->currentText().toStdString(), "");
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);

    // A reply too short to be one keeps the list.
    h.sim->SetDoReply("wifi_scan", {'O', 'K', 0});
    h.w->btnWifiSTA_WifiName_Scan->click();
    EXPECT_EQ(h.Items(h.w->cmbWifiSTA_WifiName), expected);
}

TEST(ScanWifiWindow, AScannedSsidSelectsItsModeAndWritesItAsKey121OnlyWithTheWriteFlag) {
    ScanWifiWindow h;
    h.Open();
    h.w->btnWifiSTA_WifiName_Scan->click();
    h.FillSta("");
    h.Select(h.w->cmbWifiSTA_WifiName, "office-net");  // scanned twice: the first mode, 3
    EXPECT_EQ(h.w->cmbWifiStaWifiAuth->currentText().toStdString(), h.StaAuthCaption(3));
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "130@1", "121@1", "125@1", "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(h.Key(120), Bytes{2});  // STA in the swapped coding
    EXPECT_EQ(h.Key(121), Bytes{3});
    EXPECT_EQ(h.Key(124), PaddedKeyText("office-net"));

    // Without the write flag, or for a typed name, no key 121.
    for (const char* typed : {"office-net", "typed-net"}) {
        SCOPED_TRACE(typed);
        const bool scanned = std::string(typed) == "office-net";
        h.w->chkW_WifiStaWifiAuth->setChecked(!scanned);
        h.w->cmbWifiSTA_WifiName->setEditText(typed);
        h.ClickWrite();
        EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "130@1", "125@1", "do save_param_zone", "do reset_printer"}));
    }
}

// An address typed with leading zeros goes out as the address it reads as (a leading zero is no
// octal), first octet first in this model's coding.
TEST(ScanWifiWindow, AnAddressWithLeadingZerosGoesOutAsItsDecimalValue) {
    ScanWifiWindow h;
    h.Open();
    h.FillSta("office-net");
    h.Select(h.w->cmbWifiSTA_DHCP, h.ctx.Lang_Disable);
    h.w->edtWifiSTA_Ip->setText("192.168.1.010");
    h.ClickWrite();
    const auto set = SetKeyEntryOf(h.Commands(), 129);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->raw, ProtocolSetKeyFrame(1, 129, {192, 168, 1, 10}));
}

TEST(ScanWifiWindow, TheStationSsidGoesOutAsUtf8AndANameOver32BytesIsRefused) {
    ScanWifiWindow h;
    h.Open();
    // Ten three-byte characters and two letters: 32 bytes.
    const std::string fits = "咖啡店咖啡店咖啡店咖ab";
    h.FillSta(fits);
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    const auto frame = SetKeyEntryOf(h.Commands(), 124);
    ASSERT_TRUE(frame);
    Bytes expected = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 's', 'e', 't', 'k', 'e', 'y', 0x0D, 0x0A, 1, 124, 0, 32};
    expected.insert(expected.end(), fits.begin(), fits.end());
    EXPECT_EQ(frame->raw, expected);

    // Eleven: 33 bytes, within the field's 31 characters.
    h.w->cmbWifiSTA_WifiName->setEditText(QString::fromStdString("咖啡店咖啡店咖啡店咖啡"));
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "msgWifiSsidUtf8Max32")});
    EXPECT_EQ(h.Writes(), std::vector<std::string>{});

    // Read back as the same text.
    h.sim->SetKey(1, 124, PaddedKeyText(fits));
    h.sim->SetKey(1, 120, {2});
    h.Open();
    EXPECT_EQ(h.w->cmbWifiSTA_WifiName->currentText().toStdString(), fits);
}

// A scanned name that is not UTF-8 shows in the ANSI code page and goes back as its own bytes.
TEST(ScanWifiWindow, AScannedGbkNameIsShownInTheCodePageAndWrittenAsItsBytes) {
    ScanWifiWindow h;
    h.ctx.AnsiCodePage = "CP936";
    const Bytes gbk = {0xD6, 0xD0, 0xCE, 0xC4, 0xCD, 0xF8, 0xC2, 0xE7};
    Bytes reply = {'[', 'S', 'S', 'I', 'D', ']', ':'};
    reply.insert(reply.end(), gbk.begin(), gbk.end());
    for (char c : std::string(" [AUTH]:3 [RSSI]:-40\n[SSID]:" + std::string(33, 'x') + " [AUTH]:1 [RSSI]:-40\n")) reply.push_back(static_cast<uint8_t>(c));
    reply.push_back(0);
    h.sim->SetDoReply("wifi_scan", reply);
    h.Open();
    h.w->btnWifiSTA_WifiName_Scan->click();
    EXPECT_EQ(h.Items(h.w->cmbWifiSTA_WifiName), std::vector<std::string>{"中文网络"});  // the 33-byte name is none
    h.FillSta("");
    h.Select(h.w->cmbWifiSTA_WifiName, "中文网络");
    h.ClickWrite();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    Bytes key = gbk;
    key.resize(32, 0);
    EXPECT_EQ(h.Key(124), key);
}

// Two networks whose names show alike: "Caf" C3 A9 (UTF-8) and "Caf" E9 (CP1252) both show as
// "Café". The one picked goes out with its own bytes and its own authentication mode.
TEST(ScanWifiWindow, OfTwoNamesThatShowAlikeThePickedOneGoesOutWithItsBytesAndMode) {
    const std::string utf8 = "Caf\xC3\xA9", ansi = "Caf\xE9";
    struct Case {
        int pick;
        std::string bytes;
        int mode;
    };
    for (const Case& c : {Case{0, utf8, 3}, Case{1, ansi, 4}}) {
        SCOPED_TRACE(c.pick);
        ScanWifiWindow h;
        h.ctx.AnsiCodePage = "CP1252";
        const std::string reply = "[SSID]:" + utf8 + " [AUTH]:3 [RSSI]:-40\n[SSID]:" + ansi + " [AUTH]:4 [RSSI]:-41\n";
        Bytes bytes(reply.begin(), reply.end());
        bytes.push_back(0);
        h.sim->SetDoReply("wifi_scan", bytes);
        h.Open();
        h.w->btnWifiSTA_WifiName_Scan->click();
        ASSERT_EQ(h.Items(h.w->cmbWifiSTA_WifiName), (std::vector<std::string>{"Café", "Café"}));
        h.FillSta("");
        // The other one first, then the one of the case: the change of item alone must count.
        h.w->cmbWifiSTA_WifiName->setCurrentIndex(1 - c.pick);
        h.w->cmbWifiSTA_WifiName->setCurrentIndex(c.pick);
        EXPECT_EQ(h.w->cmbWifiStaWifiAuth->currentText().toStdString(), h.StaAuthCaption(c.mode));
        h.ClickWrite();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
        Bytes key(c.bytes.begin(), c.bytes.end());
        key.resize(32, 0);
        EXPECT_EQ(h.Key(124), key);
        EXPECT_EQ(h.Key(121), Bytes{static_cast<uint8_t>(c.mode)});
    }
}

TEST(ScanWifiWindow, TheReadShowsKey121AsPasswordNeededAndAccessPointModeAndGoesOnPastAKeyItLacks) {
    ScanWifiWindow h;
    h.sim->SetKey(1, 113, {0x02, 0xAB, 0x00, 0x10, 0x20, 0x3F, 0, 0});
    h.sim->SetKey(1, 120, {1});  // AP in the swapped coding
    h.sim->SetKey(1, 121, {3});
    h.sim->SetKey(1, 128, {192, 168, 4, 1});  // first octet first on this model
    h.Open();
    EXPECT_EQ(h.w->txtWifiMac->text().toStdString(), "02:AB:00:10:20:3F");
    EXPECT_EQ(h.w->txtWifiProgramVer->text().toStdString(), "V3.0");
    EXPECT_EQ(h.w->cmbWifiMode->currentText().toStdString(), LangText(h.ctx, "Lang_WifiModeCaptionAP"));
    EXPECT_EQ(h.w->cmbWifiAP_PwdNeeded->currentText().toStdString(), h.ctx.ConstLangV->NeededN);
    EXPECT_EQ(h.w->cmbWifiApWifiAuth->currentText().toStdString(), GetApAuthModeCaption(h.ctx, 3));
    EXPECT_EQ(h.w->edtWifiAP_Ip->text().toStdString(), "192.168.4.1");
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});

    h.sim->SetFault("getkey:129", printer_sim::Fault::NoReply());
    h.ClearLogAndBoxesWhenQuiet();
    h.Open();
    std::vector<int> asked;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::GetKey) asked.push_back(e.keyId);
    EXPECT_EQ(asked, (std::vector<int>{113, 120, 124, 130, 129, 133, 121, 125, 122, 121, 128, 121, 123}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(h.w->edtWifiAP_Ip->text().toStdString(), "192.168.4.1");
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(ScanWifiWindow, WifiOffWritesOnlyTheStateThenRestartsAndRestoreResetsTheModule) {
    ScanWifiWindow h;
    h.Open();
    h.Select(h.w->cmbWifiState, h.ctx.Lang_Disable);
    h.ClickWrite();
    // The model saves its parameter zone after the keys.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.Key(120), Bytes{0});
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});

    h.ClearLogAndBoxesWhenQuiet();
    h.w->btnWifiRestoreFactorySetting->click();
    const std::vector<std::string> sent = h.Writes();
    // The connection's Wi-Fi reset: the action, or the CPCL utility for a CPCL command set.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "do reset_printer");
    const std::vector<printer_sim::Bytes> texts = TextCommandBytesOf(h.Commands());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), ProtocolTextCommand("do \"reset_printer\""));
    for (const auto& e : h.Commands()) EXPECT_NE(e.kind, CmdKind::Refused) << e.note;
}

TEST(ScanWifiWindow, NoCaptionIsClippedInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        for (bool programmer : {false, true}) {
            SCOPED_TRACE(std::string(lang) + (programmer ? " programmer" : ""));
            ScanWifiWindow h;
            h.ctx.LanguageId = lang;
            h.ctx.SwitchProgrammer = programmer;
            LoadCommonTexts(h.ctx);
            h.ctx.ZorvVar->RebuildValueTables(h.ctx);
            h.Open();
            h.w->btnWifiSTA_WifiName_Scan->click();
            h.FillSta("office-net");
            QApplication::processEvents();
            EXPECT_EQ(ClippedCaptions(h.w.get()), std::vector<std::string>{});
        }
    }
}

}  // namespace
