// TfrmWifiSetting_Mobile_2 against the printer simulator: station and access-point writes land in
// the key store as the exact bytes of each model's coding (key 120, key 121, the address orders,
// DNS, roaming) and read back as the same texts; Wi-Fi off writes only key 120; the port and DNS
// are checked before the first key; a refused acknowledgement reports the failure and stops; the
// enterprise types open the certificate window right after the security type; the restore; no
// password in the status lines; no clipped text in either language.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <stdexcept>

#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/general.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/wait_events.h"
#include "support/qt/way_out_probe.h"
#include "support/sim_command_log.h"
#include "ui/common/message_step.h"
#include "ui/wireless/frm_wifi_secret.h"
#include "ui/wireless/frm_wifi_setting_mobile_2.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

struct WifiKeysWindow : SimWindowHarness {
    std::unique_ptr<TfrmWifiSetting_Mobile_2> w;

    void StartModel(const std::string& model) {
        Start(model, "cpcl");
        sim->SetWifiKeys(1);
        sim->SetValue("wifi_status", "1");
        sim->SetValue("wifi_version", "V2.1");
        sim->SetValue("wifi_ip", "192.168.1.50");
        sim->SetDoReply("save_param_zone", {0});
        // Mask and gateway rows for every model of the tables.
        ctx.CapWifiListD = ctx.CapWifiListE = true;
    }
    TfrmWifiSetting_Mobile_2& Open() {
        w = std::make_unique<TfrmWifiSetting_Mobile_2>(ctx);
        w->show();
        return *w;
    }
    template <class T>
    T* C(const char* name) {
        return FindControl<T>(w.get(), name);
    }
    std::string T(const char* key) { return LangText(ctx, key); }
    void Select(const char* combo, const std::string& text) {
        QComboBox* c = C<QComboBox>(combo);
        const int i = c->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << combo << ": " << text;
        c->setCurrentIndex(i);
    }
    void Type(const char* edit, const std::string& text) { C<QLineEdit>(edit)->setText(QString::fromStdString(text)); }
    std::string Str(const char* name) {
        if (auto* e = w->findChild<QLineEdit*>(name)) return e->text().toStdString();
        if (auto* c = w->findChild<QComboBox*>(name)) return c->currentIndex() < 0 ? "" : c->currentText().toStdString();
        ADD_FAILURE() << name;
        return {};
    }
    void FillSta(const std::string& dhcp) {
        Select("cmbWifiState", ctx.Lang_Enable);
        Select("cmbWifiMode", T("Lang_WifiModeCaptionSTA"));
        Type("txtWifiSTA_WifiName", " office-net ");
        Select("cmbWifiSTA_DHCP", dhcp);
        Type("edtWifiSTA_Ip", "192.168.1.10");
        Type("edtWifiSTA_SubMask", "255.255.255.0");
        Type("edtWifiSTA_DefGateway", "192.168.1.1");
        Type("edtDNS", "8.8.4.4");
        C<QCheckBox>("chkShowPwd")->setChecked(false);  // the factory 121 = 0 reads as "no password"
        Type("edtWifiSTA_Pwd", "s3cret-pass");
    }
    void FillAp() {
        Select("cmbWifiState", ctx.Lang_Enable);
        Select("cmbWifiMode", T("Lang_WifiModeCaptionAP"));
        Type("txtWifiAP_WifiName", "printer-ap");
        Select("cmbWifiAP_PwdNeeded", ctx.ConstLangV->NeededY);
        Type("edtWifiAP_Ip", "10.0.0.1");
        Type("edtWifiAP_Pwd", "ap-secret1");
    }
    // Forgets the log once the read's connection has ended (its end is logged a moment after the
    // window closed the port).
    void ClearLog() {
        sim->WaitUntilQuiet(10, 3000);
        sim->ClearLog();
    }
    void ClickWrite() {
        ClearLogAndBoxesWhenQuiet();
        w->btnWrite->click();
    }
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    // An enterprise model's window, the STA settings filled, DHCP off, with the security type's
    // item (1 EAP-TLS, 2 EAP-PEAP).
    void OpenEnterprise(int type, const std::string& model = "QV-R846PRO") {
        StartModel(model);
        Open();
        FillSta(ctx.Lang_Disable);
        C<QComboBox>("cmdType")->setCurrentIndex(type);
    }
    std::string OkText() { return ctx.Lang_ParaSet_OK + "\r\n" + T("msgSRP"); }
};

struct StaCase {
    const char* model;
    uint8_t staCode;
    Bytes ip, mask, gateway;
    bool dns;
};

// A printer that stops answering (frozen): every key waits its whole bound, and after three keys
// that bring no byte at all (with none answered before them) the read ends with the window's read
// error; the keys after them are not asked. One key it does not answer (a key it does not know)
// costs its own bound only, and every key of the read is asked, as the window's rules go on; a key
// answered wrongly (a byte too many) is no silence.
TEST(WifiKeysWindow, AFrozenPrinterIsToldAfterThreeSilentKeysAndOneKeyItLacksCostsOnlyItsOwnBound) {
    struct Case {
        const char* what;
        const char* fault;  // "" frozen
        printer_sim::Fault f;
        size_t emptyReads;  // reads that waited their whole first-byte deadline for nothing
        bool readError;
    };
    printer_sim::Fault longer;
    longer.appendBytes = {0x00};
    const Case cases[] = {
        // keys 120, 124 and 159, and the connection status after 124 (a named value: three reads)
        {"frozen", "", {}, 6, true},
        {"124 unanswered", "getkey:124", printer_sim::Fault::NoReply(), 1, false},
        {"120 answered with a byte too many", "getkey:120", longer, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WifiKeysWindow h;
        h.StartModel("QV-R846PRO");
        way_out_probe::WriteCount count = way_out_probe::CountWrites(h.ctx);
        if (*c.fault) h.sim->SetFault(c.fault, c.f);
        else h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        h.Open();
        ASSERT_TRUE(WaitWithEvents([&] { return !h.w->StatusLines().empty(); }, 10000));  // the read is over
        EXPECT_EQ(count.EmptyReads(), c.emptyReads);
        h.sim->Thaw();
        const std::vector<int> asked = KeyReadsOf(h.Commands());
        if (c.readError) {
            EXPECT_EQ(asked, (std::vector<int>{120, 124, 159}));
        } else {
            EXPECT_GT(asked.size(), 10u);
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back(), 136);
        }
        EXPECT_EQ(h.BoxTexts(), c.readError ? std::vector<std::string>{h.ctx.Lang_Err_ReadData} : std::vector<std::string>{});
    }
}

// Addresses typed with leading zeros go out as the addresses they read as (a leading zero is no
// octal): the IP, the mask and the gateway, each in its model's byte order, in the setkey frames.
TEST(WifiKeysWindow, AddressesWithLeadingZerosGoOutAsTheirDecimalValue) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.ctx.RfidModelSelA = 0;
    h.Open();
    h.FillSta(h.ctx.Lang_Disable);
    h.Type("edtWifiSTA_Ip", "192.168.001.010");
    h.Type("edtWifiSTA_SubMask", "255.255.255.000");
    h.Type("edtWifiSTA_DefGateway", "192.168.01.001");
    h.ClickWrite();
    EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
    const auto commands = h.Commands();
    const struct {
        int id;
        Bytes value;
    } keys[] = {{129, {10, 1, 168, 192}}, {134, {255, 255, 255, 0}}, {133, {1, 1, 168, 192}}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.id);
        const auto set = SetKeyEntryOf(commands, k.id);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->raw, ProtocolSetKeyFrame(1, static_cast<uint16_t>(k.id), k.value));
    }
}

TEST(WifiKeysWindow, StationWriteStoresEachModelsCodingAndReadsBackTheSameTexts) {
    const Bytes dFirst = {10, 1, 168, 192}, aFirst = {192, 168, 1, 10};
    const StaCase cases[] = {
        // Normal coding; IP and gateway last octet first, the mask first octet first; DNS row.
        {"QV-R846PRO", 1, dFirst, {255, 255, 255, 0}, {1, 1, 168, 192}, true},
        // Swapped coding by the built-in list; every address first octet first.
        {"JX651", 2, aFirst, {255, 255, 255, 0}, {192, 168, 1, 1}, false},
        // Swapped coding by the swap-mode list.
        {"QV-R671", 2, aFirst, {255, 255, 255, 0}, {192, 168, 1, 1}, false},
        // Normal coding, nothing first octet first.
        {"QV-R5", 1, dFirst, {0, 255, 255, 255}, {1, 1, 168, 192}, false},
    };
    for (const StaCase& c : cases) {
        SCOPED_TRACE(c.model);
        WifiKeysWindow h;
        h.StartModel(c.model);
        h.ctx.RfidModelSelA = 0;
        h.Open();
        h.FillSta(h.ctx.Lang_Disable);
        h.ClickWrite();
        EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
        EXPECT_EQ(h.Key(120), Bytes{c.staCode});
        EXPECT_EQ(h.Key(124), PaddedKeyText("office-net"));
        EXPECT_EQ(h.Key(130), Bytes{0});
        EXPECT_EQ(h.Key(129), c.ip);
        EXPECT_EQ(h.Key(134), c.mask);
        EXPECT_EQ(h.Key(133), c.gateway);
        EXPECT_EQ(h.Key(121), Bytes{8});
        EXPECT_EQ(h.Key(125), PaddedKeyText("s3cret-pass"));
        // DNS 8.8.4.4 goes last octet first; without the row the factory value stays.
        EXPECT_EQ(h.Key(158), c.dns ? (Bytes{4, 4, 8, 8}) : (Bytes{8, 8, 8, 8}));
        // Every Wi-Fi key went out at its width.
        for (const auto& e : h.Commands()) {
            if (e.kind == CmdKind::SetKey) {
                EXPECT_EQ(e.note, "") << e.keyId;
            }
        }
        for (const std::string& line : h.w->StatusLines())
            EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

        // A fresh read shows what was written.
        h.Open();
        EXPECT_EQ(h.Str("cmbWifiState"), h.ctx.Lang_Enable);
        EXPECT_EQ(h.Str("cmbWifiMode"), h.T("Lang_WifiModeCaptionSTA"));
        EXPECT_EQ(h.Str("txtWifiSTA_WifiName"), "office-net");
        EXPECT_EQ(h.Str("cmbWifiSTA_DHCP"), h.ctx.Lang_Disable);
        EXPECT_EQ(h.Str("edtWifiSTA_Ip"), "192.168.1.10");
        EXPECT_EQ(h.Str("edtWifiSTA_SubMask"), "255.255.255.0");
        EXPECT_EQ(h.Str("edtWifiSTA_DefGateway"), "192.168.1.1");
        EXPECT_EQ(h.Str("edtWifiSTA_Pwd"), "s3cret-pass");
        EXPECT_FALSE(h.C<QCheckBox>("chkShowPwd")->isChecked());
        if (c.dns) {
            EXPECT_EQ(h.Str("edtDNS"), "8.8.4.4");
        }
    }
}

TEST(WifiKeysWindow, TheStationWriteGoesOutInItsOrderWithThePortAndTheSaveSteps) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.Open();
    EXPECT_EQ(h.Str("editPort"), "9100");
    EXPECT_EQ(h.Str("cmbSTAStatus"), h.T("Lang_WifiOnLine"));
    h.FillSta(h.ctx.Lang_Disable);
    h.Type("editPort", "9101");
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "136@1", "159@1", "130@1", "158@1", "129@1",
                                                    "134@1", "133@1", "121@1", "125@1", "do save_param_zone",
                                                    "do reset_printer"}));
    EXPECT_EQ(h.Key(136), (Bytes{0x8D, 0x23}));
    // The frame of the STA name as the protocol writes it.
    auto name = SetKeyEntryOf(h.Commands(), 124);
    ASSERT_TRUE(name);
    Bytes expected = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20, 's', 'e', 't', 'k', 'e', 'y', 0x0D, 0x0A, 1, 124, 0, 32};
    Bytes value = PaddedKeyText("office-net");
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_EQ(name->raw, expected);
}

struct ApCase {
    const char* model;
    uint8_t apCode, needed;
    Bytes ip;
};

TEST(WifiKeysWindow, AccessPointWriteStoresTheModelsCodesAndReadsBack) {
    const ApCase cases[] = {
        {"QV-R846PRO", 2, 3, {1, 0, 0, 10}},
        {"JX651", 1, 3, {10, 0, 0, 1}},
        {"WZ5", 1, 2, {10, 0, 0, 1}},  // GT model: password needed is 2
    };
    for (const ApCase& c : cases) {
        SCOPED_TRACE(c.model);
        WifiKeysWindow h;
        h.StartModel(c.model);
        h.ctx.RfidModelSelA = 0;
        h.Open();
        h.FillAp();
        h.ClickWrite();
        EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
        std::vector<std::string> keys;
        for (const std::string& s : h.Writes())
            if (s.rfind("do ", 0) != 0) keys.push_back(s);
        EXPECT_EQ(keys, (std::vector<std::string>{"120@1", "122@1", "121@1", "128@1", "123@1"}));
        EXPECT_EQ(h.Key(120), Bytes{c.apCode});
        EXPECT_EQ(h.Key(122), PaddedKeyText("printer-ap"));
        EXPECT_EQ(h.Key(121), Bytes{c.needed});
        EXPECT_EQ(h.Key(128), c.ip);
        EXPECT_EQ(h.Key(123), PaddedKeyText("ap-secret1"));

        h.Open();
        EXPECT_EQ(h.Str("cmbWifiMode"), h.T("Lang_WifiModeCaptionAP"));
        EXPECT_EQ(h.Str("txtWifiAP_WifiName"), "printer-ap");
        EXPECT_EQ(h.Str("edtWifiAP_Ip"), "10.0.0.1");
        EXPECT_EQ(h.Str("cmbWifiAP_PwdNeeded"), h.ctx.ConstLangV->NeededY);
        EXPECT_EQ(h.Str("edtWifiAP_Pwd"), "ap-secret1");
    }
}

TEST(WifiKeysWindow, WifiOffWritesOnlyTheStateThenSavesAndResets) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.Open();
    h.Select("cmbWifiState", h.ctx.Lang_Disable);
    EXPECT_FALSE(h.w->PagecA->isVisible());
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.Key(120), Bytes{0});
    EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
}

TEST(WifiKeysWindow, ABadPortOrDnsIsRefusedBeforeTheFirstKey) {
    for (const auto& [edit, text] : std::vector<std::pair<const char*, const char*>>{
             {"editPort", "91x0"}, {"edtDNS", "8.8.four.4"}, {"edtDNS", "8.8.4.400"}}) {
        SCOPED_TRACE(std::string(edit) + " = " + text);
        WifiKeysWindow h;
        h.StartModel("QV-R846PRO");
        h.Open();
        h.FillSta(h.ctx.Lang_Disable);
        h.Type(edit, text);
        h.ClickWrite();
        EXPECT_EQ(h.Writes(), std::vector<std::string>{});
        ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    }
    // Three parts or fewer: the DNS server is simply not written.
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.Open();
    h.FillSta(h.ctx.Lang_Disable);
    h.Type("edtDNS", "8.8.4");
    h.ClickWrite();
    const std::vector<std::string> writes = h.Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "158@1"), 0);
    EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
}

TEST(WifiKeysWindow, ARefusedAcknowledgementFailsTheWriteAndStopsIt) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.ctx.RfidModelSelA = 2;
    // The printer answers every key but the DNS server and the security type.
    h.sim->SetAckPolicy(AckPolicy::PerKey, {120, 121, 122, 123, 124, 125, 128, 129, 130, 133, 134, 136, 151});
    h.sim->SetAckStatus(130, 1);  // DHCP refused
    h.Open();
    h.FillSta(h.ctx.Lang_Disable);
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "136@1", "159@1", "130@1"}));
    ASSERT_EQ(h.t.boxes->Texts().size(), 1u);
    EXPECT_EQ(h.t.boxes->Texts()[0], h.ctx.Lang_ParaSet_Fail + " (130)");

    // The password pair: what came for 121 is read before the password is written, so the
    // password's own answer is the one read after it; its refusal ends the write unsaved.
    h.sim->SetAckStatus(130, 0);
    h.sim->SetAckStatus(125, 1);
    h.ClickWrite();
    EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (125)"});
    const std::vector<std::string> writes = h.Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "do save_param_zone"), 0);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "do reset_printer"), 0);
}

// A save model saves once more after the write; a save model that also takes the RFID save sends
// both, each as the protocol writes it.
TEST(WifiKeysWindow, SaveModelsSaveOnceMoreAfterTheRfidSave) {
    const Bytes save = ProtocolTextCommand("do \"save_param_zone\"");
    const Bytes reset = ProtocolTextCommand("do \"reset_printer\"");
    const struct {
        const char* model;
        bool rfidExtra;
        std::vector<Bytes> texts;
    } cases[] = {
        {"JX651", false, {save, reset}},
        {"JX651", true, {save, save, reset}},
        {"QV-R846PRO", true, {save, reset}},
        {"QV-R846PRO", false, {reset}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.rfidExtra ? " with the RFID save" : ""));
        WifiKeysWindow h;
        h.StartModel(c.model);
        h.ctx.CapRfidExtra = c.rfidExtra;
        h.Open();
        h.Select("cmbWifiState", h.ctx.Lang_Disable);
        h.ClearLog();
        h.ClickWrite();
        EXPECT_EQ(TextCommandBytesOf(h.Commands()), c.texts);
        EXPECT_EQ(h.Key(120), Bytes{0});
        EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
    }
}

TEST(WifiKeysWindow, DhcpOnChecksNoAddressAndWritesNoneButThePasswordPair) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.Open();
    h.FillSta(h.ctx.Lang_Enable);
    h.Type("edtWifiSTA_Ip", "not an address");
    h.C<QCheckBox>("chkShowPwd")->setChecked(true);
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"120@1", "124@1", "136@1", "159@1", "130@1", "121@1",
                                                    "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.Key(121), Bytes{0});  // no password: no key 125
}

// DHCP off with "no password" ticked: the disabled password field is not checked (a short or an
// empty one would block the write), and the write sends no password.
TEST(WifiKeysWindow, DhcpOffWithNoPasswordChecksNoPassword) {
    for (const char* pwd : {"", "abc"}) {
        SCOPED_TRACE(pwd);
        WifiKeysWindow h;
        h.StartModel("QV-R846PRO");
        h.Open();
        h.FillSta(h.ctx.Lang_Disable);
        h.Type("edtWifiSTA_Pwd", pwd);
        h.C<QCheckBox>("chkShowPwd")->setChecked(true);
        ASSERT_FALSE(h.C<QLineEdit>("edtWifiSTA_Pwd")->isEnabled());
        h.ClickWrite();
        EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
        const std::vector<std::string> writes = h.Writes();
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "125@1"), 0);
        EXPECT_EQ(h.Key(121), Bytes{0});
        EXPECT_EQ(h.Key(129), (Bytes{10, 1, 168, 192}));  // the address went out, last octet first
    }
}

TEST(WifiKeysWindow, TheEnterpriseTypesOpenTheCertificateWindowAfterTheSecurityType) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        WifiKeysWindow h;
        h.StartModel("QV-R846PRO");
        h.Open();
        h.FillSta(h.ctx.Lang_Disable);
        h.C<QComboBox>("cmdType")->setCurrentIndex(type);
        int seenType = -1;
        bool securityWritten = false, pairWritten = false;
        h.factory->onShow = [&](QWidget* win) {
            auto* f = qobject_cast<TForm20*>(win);
            ASSERT_NE(f, nullptr);
            seenType = f->SecurityType();
            auto has = [&](int id) {
                return h.sim->WaitForEntry([id](const printer_sim::LogEntry& e) {
                    return e.kind == CmdKind::SetKey && e.keyId == id;
                }, 200).has_value();
            };
            securityWritten = has(159);
            pairWritten = has(125);
        };
        h.ClickWrite();
        EXPECT_EQ(seenType, type);
        EXPECT_TRUE(securityWritten);
        EXPECT_FALSE(pairWritten);
        EXPECT_EQ(h.Key(159), Bytes{static_cast<uint8_t>(type)});
        const std::vector<std::string> writes = h.Writes();
        // EAP-TLS writes no password pair; EAP-PEAP does.
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "125@1"), type == 2 ? 1 : 0);
        EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{h.OkText()});
    }
}

// The edition's window (an enterprise type chosen, the printer answering only the port key at
// once) against a printer that has stopped when the Set begins: the keys sent before the port
// bring no byte, nor does the port key, and the printer is told stopped there, before the security
// type would open the certificate window: the settings were not saved, naming the first key, no
// window opens and nothing is sent after the port key.
TEST(WifiKeysWindow, APrinterStoppedAtTheSetIsToldBeforeTheCertificateWindowOpens) {
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        WifiKeysWindow h;
        h.OpenEnterprise(type, "QUORB");
        std::vector<std::string> opened;
        h.factory->onShow = [&](QWidget* win) { opened.push_back(win->objectName().toStdString()); };
        h.ClearLogAndBoxesWhenQuiet();
        h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        h.w->btnWrite->click();
        h.sim->Thaw();
        EXPECT_EQ(opened, std::vector<std::string>{});
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (120)"});
        std::vector<std::string> writes = h.Writes();
        std::erase(writes, "do unlock_para");
        EXPECT_EQ(writes, (std::vector<std::string>{"120@1", "124@1", "136@1"}));
    }
}

// The certificate window opened in the middle of the write sets the enterprise password in the
// STA password key 125 after the user typed this window's password: the printer keeps the one
// typed last, and a Set that failed there ends this write unsaved.
TEST(WifiKeysWindow, TheServerKeysSetInTheCertificateWindowAreTheOnesThePrinterKeeps) {
    struct Case {
        const char* what;
        bool set;          // Set clicked in the certificate window
        bool refuse160;    // the printer refuses the user name
        std::string key125;
        bool refuse159 = false;  // the printer refuses the security type
        bool noUser = false;     // the user name left empty: the certificate window's check stops its Set
    };
    const std::string mine = "s3cret-pass", theirs = "pass1234";
    const Case cases[] = {
        {"set there", true, false, theirs},
        {"closed without a set", false, false, mine},
        {"set there, the user name refused", true, true, ""},
        // Its refusal is read before the certificate window opens, which would take it for an
        // answer of its own: this write ends there, unsaved, and that window never opens.
        {"the security type refused", true, false, "", true},
        {"set there, stopped by its check", true, false, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WifiKeysWindow h;
        h.StartModel("QV-R846PRO");
        if (c.refuse160) h.sim->RefuseKeyWrite(160);
        if (c.refuse159) h.sim->RefuseKeyWrite(159);
        h.Open();
        h.FillSta(h.ctx.Lang_Disable);
        h.C<QComboBox>("cmdType")->setCurrentIndex(2);  // EAP-PEAP: the STA password pair goes out
        bool certificateWindowShown = false;
        h.factory->onShow = [&](QWidget* win) {
            auto* f = qobject_cast<TForm20*>(win);
            ASSERT_NE(f, nullptr);
            certificateWindowShown = true;
            f->txtUsername->setText(c.noUser ? "" : "alice");
            f->txtPassword->setText(QString::fromStdString(theirs));
            if (c.set) f->btnSet->click();
        };
        h.ClickWrite();
        const std::vector<std::string> writes = h.Writes();
        const bool saved = std::find(writes.begin(), writes.end(), "do save_param_zone") != writes.end();
        if (c.refuse159) {
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (159)"});
            EXPECT_FALSE(saved);
            EXPECT_FALSE(certificateWindowShown);
            EXPECT_EQ(writes.back(), "159@1");
            continue;
        }
        EXPECT_TRUE(certificateWindowShown);
        if (c.refuse160) {
            // The certificate window named the field; this window says the enterprise settings,
            // and with them its own, were not saved.
            EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{h.ctx.Lang_ParaSet_Fail + " (User name)",
                                                              h.T("Lang_WifiEnterpriseNotSaved")}));
            EXPECT_FALSE(saved);
            EXPECT_EQ(writes.back(), "160@1");  // nothing after the refused key
            continue;
        }
        if (c.noUser) {
            EXPECT_EQ(h.BoxTexts(), (std::vector<std::string>{h.T("usernameEmptyTip"),
                                                              h.T("Lang_WifiEnterpriseNotSaved")}));
            EXPECT_FALSE(saved);
            EXPECT_EQ(writes.back(), "159@1");  // the certificate window sent nothing
            continue;
        }
        std::vector<std::string> boxes;
        if (c.set) boxes.push_back(h.ctx.Lang_ParaSet_OK);
        boxes.push_back(h.OkText());
        EXPECT_EQ(h.BoxTexts(), boxes);
        EXPECT_TRUE(saved);
        EXPECT_EQ(std::count(writes.begin(), writes.end(), "125@1"), 1);
        EXPECT_EQ(h.Key(125), PaddedKeyText(c.key125));
        EXPECT_EQ(h.Key(121), Bytes{8});  // a password follows in 125
    }
}

// A close of this window while the certificate window it opened waits for a frozen printer ends
// that wait at once (its deadline is far beyond the test's run), closes both windows, shows no
// box, and nothing more goes out: the user name is the last command the printer finds once it
// reads again, nothing saved.
TEST(WifiKeysWindow, AClosedWindowEndsTheWaitOfTheCertificateWindowItOpened) {
    WifiKeysWindow h;
    h.OpenEnterprise(2);
    h.ClearLogAndBoxesWhenQuiet();
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    const QString waitText = QString::fromStdString(h.T("Lang_WaitPrinterEscStops"));
    QPointer<TForm20> certificates;
    bool posted = false;
    h.ctx.ProcessMessages = [&] {
        if (!posted && certificates && certificates->windowTitle().contains(waitText)) {
            posted = true;
            QCoreApplication::postEvent(h.w.get(), new QCloseEvent);
        }
        step();
    };
    bool closedAfterTheStop = false;
    h.factory->onShow = [&](QWidget* win) {
        certificates = qobject_cast<TForm20*>(win);
        ASSERT_NE(certificates, nullptr);
        h.ctx.Timing.ReadFirstByteMs = 600000;  // only the stop ends the wait
        h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        certificates->txtUsername->setText("alice");
        certificates->txtPassword->setText("pass1234");
        certificates->btnSet->click();
        closedAfterTheStop = !certificates->isVisible();
    };
    h.w->btnWrite->click();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(closedAfterTheStop);
    while (h.w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(h.BoxTexts().empty());
    h.sim->Thaw();
    const std::vector<std::string> writes = h.Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), "160@1");
}

// An exception that ends the write (here thrown where the certificate window opens) closes the
// port and shows one error box with the common error title: the exchange broke off, the
// exception's message, and what to do; no internal tag.
TEST(WifiKeysWindow, AnExceptionInTheWriteShowsAnErrorBoxAUserCanActOn) {
    WifiKeysWindow h;
    h.OpenEnterprise(1);
    h.factory->onShow = [](QWidget*) { throw std::runtime_error("the library failed"); };
    h.ClickWrite();
    ASSERT_EQ(h.t.boxes->boxes.size(), 1u);
    const auto& box = h.t.boxes->boxes.front();
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_EQ(box.title, h.ctx.Lang_MSG_Title_Error);
    EXPECT_FALSE(box.title.empty());
    EXPECT_EQ(box.text, ReplaceTextFirst(h.T("Lang_ExchangeException"), "{0}", "the library failed"));
    EXPECT_EQ(box.text.find("ERRNO"), std::string::npos);
    h.Commands();
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

TEST(WifiKeysWindow, RoamingMinus65IsTheByteBFAndAnUnknownValueBlocksTheWrite) {
    WifiKeysWindow h;
    h.StartModel("QV-K583");
    h.ctx.CurModelByMachineCode = PrtName_QV_K583_MachineCode2_Guid;
    h.ctx.RfidModelSelA = 0;
    h.sim->SetKey(1, 151, {0xC4});  // -60
    h.Open();
    EXPECT_EQ(h.Str("cmbWifiSTA_RoamTrigger"), "-60");
    h.FillSta(h.ctx.Lang_Disable);
    h.Select("cmbWifiSTA_RoamTrigger", "-65");
    h.ClickWrite();
    EXPECT_EQ(h.Key(151), Bytes{0xBF});
    h.Open();
    EXPECT_EQ(h.Str("cmbWifiSTA_RoamTrigger"), "-65");

    h.sim->SetKey(1, 151, {0xC3});  // -61: no item
    h.Open();
    EXPECT_EQ(h.Str("cmbWifiSTA_RoamTrigger"), "");
    h.FillSta(h.ctx.Lang_Disable);
    h.ClickWrite();
    EXPECT_EQ(h.Writes(), std::vector<std::string>{});
    // The message names the row without the label's colon.
    EXPECT_EQ(h.t.boxes->Texts(), std::vector<std::string>{"Please select a valid Roaming threshold (dBm)."});
}

TEST(WifiKeysWindow, TheHeaderMacAddsOneInAccessPointModeAndThePortIsClamped) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.sim->SetKey(1, 120, {2});  // AP in the normal coding
    h.sim->SetKey(1, 113, {0x02, 0xAB, 0x00, 0x10, 0x20, 0x3F, 0, 0});
    h.sim->SetKey(1, 136, {0xFF, 0xFF});
    h.Open();
    EXPECT_EQ(h.Str("lblMacValue"), "02:AB:00:10:20:40");
    EXPECT_EQ(h.Str("editPort"), "65535");
    h.Type("editPort", "70000");
    h.w->CheckValue();
    EXPECT_EQ(h.Str("editPort"), "65535");
    h.Type("editPort", "");
    h.w->CheckValue();
    EXPECT_EQ(h.Str("editPort"), "0");
}

TEST(WifiKeysWindow, RestoreSendsTheFactoryDefaultThenTheReset) {
    WifiKeysWindow h;
    h.StartModel("QV-R846PRO");
    h.Open();
    h.ClearLog();
    h.w->btnWifiRestoreFactorySetting->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do factory_default", "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"factory_default\""), ProtocolTextCommand("do \"reset_printer\"")}));
    EXPECT_TRUE(h.t.boxes->boxes.empty());
}

}  // namespace
