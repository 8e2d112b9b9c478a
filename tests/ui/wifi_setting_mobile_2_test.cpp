// TfrmWifiSetting_Mobile_2 against the printer simulator: station and access-point writes land in
// the key store as the bytes of the protocol (key 120's coding and the address order per model
// list, DNS last octet first, roaming as a signed byte, texts 32 bytes zero-padded), a read-back
// shows the same texts, checks that send nothing, a refused acknowledgement reports the failure,
// the certificate window in the middle of the STA write, and no clipped text in either language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "core/catalog.h"
#include "core/general.h"
#include "support/qt/find_control.h"
#include "support/qt/sim_window_harness.h"
#include "ui/wireless/frm_wifi_setting_mobile_2.h"

namespace {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

Bytes Padded(const std::string& s, size_t n = 32) {
    Bytes b(s.begin(), s.end());
    b.resize(n, 0);
    return b;
}

struct WifiWindow : SimWindowHarness {
    std::unique_ptr<TfrmWifiSetting_Mobile_2> w;

    void StartModel(const std::string& model) {
        Start(model, "cpcl");
        sim->SetAckPolicy(AckPolicy::Always);
        sim->SetKey(1, 120, {0});
    }
    TfrmWifiSetting_Mobile_2& Open() {
        w = std::make_unique<TfrmWifiSetting_Mobile_2>(ctx);
        w->show();
        return *w;
    }
    std::string T(const char* key) { return LangText(ctx, key); }
    void Select(QComboBox* c, const std::string& text) {
        const int i = c->findText(QString::fromStdString(text));
        ASSERT_GE(i, 0) << text;
        c->setCurrentIndex(i);
    }
    void Set(QLineEdit* e, const std::string& text) { e->setText(QString::fromStdString(text)); }
    std::vector<std::string> ClickWrite() {
        sim->ClearLog();
        t.boxes->boxes.clear();
        w->btnWrite->click();
        std::vector<std::string> out;
        for (const auto& e : Commands()) {
            if (e.kind == CmdKind::SetKey) out.push_back(std::to_string(e.keyId));
            if (e.kind == CmdKind::Do) out.push_back("do " + e.name);
        }
        return out;
    }
    Bytes Key(int id) { return sim->Key(1, id).value_or(Bytes{0xEE}); }
    void FillSta(const std::string& ip = "192.168.1.10") {
        Select(w->cmbWifiState, ctx.Lang_Enable);
        Select(w->cmbWifiMode, T("Lang_WifiModeCaptionSTA"));
        Set(w->txtWifiSTA_WifiName, "  Office-Net ");
        Select(w->cmbWifiSTA_DHCP, ctx.Lang_Disable);
        Set(w->edtWifiSTA_Ip, ip);
        Set(w->edtWifiSTA_SubMask, "255.255.255.0");
        Set(w->edtWifiSTA_DefGateway, "192.168.1.1");
        Set(w->edtWifiSTA_Pwd, "secret-pass");
    }
    void FillAp() {
        Select(w->cmbWifiState, ctx.Lang_Enable);
        Select(w->cmbWifiMode, T("Lang_WifiModeCaptionAP"));
        Set(w->txtWifiAP_WifiName, "PrinterAP");
        if (w->cmbWifiAP_PwdNeeded->isEnabled()) Select(w->cmbWifiAP_PwdNeeded, T("Lang_NeededY"));
        Set(w->edtWifiAP_Ip, "192.168.4.1");
        Set(w->edtWifiAP_Pwd, "ap-pass-1");
    }
};

struct ModelCase {
    const char* model;
    uint8_t staCode, apCode;
    Bytes staIp;  // 192.168.1.10 on the wire
    Bytes apIp;   // 192.168.4.1
};

const ModelCase kModels[] = {
    {"QV-K583", 1, 2, {10, 1, 168, 192}, {1, 4, 168, 192}},
    {"QV-R671", 2, 1, {192, 168, 1, 10}, {192, 168, 4, 1}},  // swapped coding, address a first
    {"JX651", 2, 1, {192, 168, 1, 10}, {192, 168, 4, 1}},
};

TEST(WifiSettingMobile2, StationWriteStoresTheProtocolBytesPerModelAndReadsBack) {
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.model);
        WifiWindow h;
        h.StartModel(m.model);
        h.ctx.CapWifiListD = h.ctx.CapWifiListE = true;
        h.ctx.CapWifiListC = false;
        h.ctx.ModelCap_0103130002 = 0;
        TfrmWifiSetting_Mobile_2& w = h.Open();
        EXPECT_EQ(w.objectName(), "TfrmWifiSetting_Mobile_2");
        h.FillSta();
        const auto writes = h.ClickWrite();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.front(), "120");
        EXPECT_EQ(writes.back(), "do reset_printer");
        EXPECT_EQ(h.Key(120), Bytes{m.staCode});
        EXPECT_EQ(h.Key(124), Padded("Office-Net"));
        EXPECT_EQ(h.Key(130), Bytes{0});
        EXPECT_EQ(h.Key(129), m.staIp);
        EXPECT_EQ(h.Key(134), (Bytes{255, 255, 255, 0}));  // all three models send the mask a first
        EXPECT_EQ(h.Key(133), m.staIp.front() == 10 ? (Bytes{1, 1, 168, 192}) : (Bytes{192, 168, 1, 1}));
        EXPECT_EQ(h.Key(121), Bytes{8});
        EXPECT_EQ(h.Key(125), Padded("secret-pass"));
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_EQ(h.BoxTexts()[0], h.ctx.Lang_ParaSet_OK + "\r\n" + h.T("msgSRP"));
        // The password is masked in the status lines.
        for (const std::string& line : w.StatusLines()) EXPECT_EQ(line.find("secret-pass"), std::string::npos);

        h.w.reset();
        TfrmWifiSetting_Mobile_2& r = h.Open();
        EXPECT_EQ(r.cmbWifiState->currentText().toStdString(), h.ctx.Lang_Enable);
        EXPECT_EQ(r.cmbWifiMode->currentText().toStdString(), h.T("Lang_WifiModeCaptionSTA"));
        EXPECT_EQ(r.txtWifiSTA_WifiName->text().toStdString(), "Office-Net");
        EXPECT_EQ(r.edtWifiSTA_Ip->text().toStdString(), "192.168.1.10");
        EXPECT_EQ(r.edtWifiSTA_SubMask->text().toStdString(), "255.255.255.0");
        EXPECT_EQ(r.edtWifiSTA_DefGateway->text().toStdString(), "192.168.1.1");
        EXPECT_EQ(r.edtWifiSTA_Pwd->text().toStdString(), "secret-pass");
        EXPECT_FALSE(r.chkShowPwd->isChecked());
    }
}

TEST(WifiSettingMobile2, AccessPointWriteStoresTheProtocolBytesPerModelAndReadsBack) {
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.model);
        WifiWindow h;
        h.StartModel(m.model);
        h.ctx.ModelCap_0103230002 = 0;
        h.Open();
        h.FillAp();
        const auto writes = h.ClickWrite();
        EXPECT_EQ(h.Key(120), Bytes{m.apCode});
        EXPECT_EQ(h.Key(122), Padded("PrinterAP"));
        EXPECT_EQ(h.Key(121), Bytes{3});  // password needed, not a GT model
        EXPECT_EQ(h.Key(128), m.apIp);
        EXPECT_EQ(h.Key(123), Padded("ap-pass-1"));
        EXPECT_FALSE(h.sim->Key(1, 124).has_value());  // nothing of the station mode
        h.w.reset();
        TfrmWifiSetting_Mobile_2& r = h.Open();
        EXPECT_EQ(r.cmbWifiMode->currentText().toStdString(), h.T("Lang_WifiModeCaptionAP"));
        EXPECT_EQ(r.txtWifiAP_WifiName->text().toStdString(), "PrinterAP");
        EXPECT_EQ(r.edtWifiAP_Ip->text().toStdString(), "192.168.4.1");
        EXPECT_EQ(r.edtWifiAP_Pwd->text().toStdString(), "ap-pass-1");
        EXPECT_EQ(r.cmbWifiAP_PwdNeeded->currentText().toStdString(), h.T("Lang_NeededY"));
    }
}

TEST(WifiSettingMobile2, GtModelsCodeThePasswordNeededAsTwo) {
    WifiWindow h;
    h.StartModel("WZ5");
    h.ctx.ModelCap_0103230002 = 0;
    h.Open();
    h.FillAp();
    h.ClickWrite();
    EXPECT_EQ(h.Key(120), Bytes{1});
    EXPECT_EQ(h.Key(121), Bytes{2});
}

TEST(WifiSettingMobile2, EnterpriseModelWritesPortDnsAndSecurityAndOpensTheCertificateWindow) {
    WifiWindow h;
    h.StartModel("QV-R846PRO");
    h.ctx.CurBaseModel = "QV-R846PRO";
    TfrmWifiSetting_Mobile_2& w = h.Open();
    std::vector<int> opened;
    std::vector<std::string> writtenBefore;
    w.OpenCertificateWindow = [&](int type) {
        opened.push_back(type);
        writtenBefore.clear();
        for (const auto& e : h.sim->Log())
            if (e.kind == CmdKind::SetKey) writtenBefore.push_back(std::to_string(e.keyId));
    };
    h.FillSta();
    h.Set(w.editPort, "9100");
    h.Set(w.edtDNS, "8.8.4.4");
    w.cmdType->setCurrentIndex(2);  // EAP-PEAP
    h.ClickWrite();
    EXPECT_EQ(h.Key(136), (Bytes{0x8C, 0x23}));
    EXPECT_EQ(h.Key(159), Bytes{2});
    EXPECT_EQ(h.Key(158), (Bytes{4, 4, 8, 8}));
    EXPECT_EQ(h.Key(125), Padded("secret-pass"));  // PEAP writes the password pair
    ASSERT_EQ(opened, std::vector<int>{2});
    ASSERT_FALSE(writtenBefore.empty());
    EXPECT_EQ(writtenBefore.back(), "159");

    // EAP-TLS: no password pair.
    h.sim->SetKey(1, 121, {0xEE});
    h.sim->SetKey(1, 125, {0xEE});
    w.cmdType->setCurrentIndex(1);
    h.ClickWrite();
    EXPECT_EQ(h.Key(121), Bytes{0xEE});
    EXPECT_EQ(h.Key(125), Bytes{0xEE});
    EXPECT_EQ(opened, (std::vector<int>{2, 1}));

    // Read back: port, DNS and security type.
    h.w.reset();
    TfrmWifiSetting_Mobile_2& r = h.Open();
    EXPECT_EQ(r.editPort->text().toStdString(), "9100");
    EXPECT_EQ(r.edtDNS->text().toStdString(), "8.8.4.4");
    EXPECT_EQ(r.cmdType->currentIndex(), 1);
}

TEST(WifiSettingMobile2, InputThatCannotBeWrittenSendsNothing) {
    WifiWindow h;
    h.StartModel("QV-R846PRO");
    h.ctx.CurBaseModel = "QV-R846PRO";
    TfrmWifiSetting_Mobile_2& w = h.Open();
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"port not a number", [&] { h.Set(w.editPort, "91x0"); }},
        {"port above 65535", [&] { h.Set(w.editPort, "70000"); }},
        {"DNS part not a number", [&] { h.Set(w.edtDNS, "8.8.x.4"); }},
        {"invalid IP", [&] { h.Set(w.edtWifiSTA_Ip, "192.168.1"); }},
        {"empty SSID", [&] { h.Set(w.txtWifiSTA_WifiName, "   "); }},
        {"empty password", [&] { h.Set(w.edtWifiSTA_Pwd, " "); }},
        {"password too long", [&] { w.edtWifiSTA_Pwd->setMaxLength(40), h.Set(w.edtWifiSTA_Pwd, std::string(21, 'a')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.FillSta();
        h.Set(w.editPort, "9100");
        h.Set(w.edtDNS, "8.8.4.4");
        c.spoil();
        EXPECT_TRUE(h.ClickWrite().empty());
        EXPECT_EQ(h.BoxTexts().size(), 1u);
    }
}

TEST(WifiSettingMobile2, WifiOffWritesOnlyTheStateAndNoPasswordSkipsKey125) {
    WifiWindow h;
    h.StartModel("QV-K583");
    TfrmWifiSetting_Mobile_2& w = h.Open();
    h.Select(w.cmbWifiState, h.ctx.Lang_Disable);
    EXPECT_EQ(h.ClickWrite(), (std::vector<std::string>{"120", "do reset_printer"}));
    EXPECT_EQ(h.Key(120), Bytes{0});

    h.FillSta();
    h.Select(w.cmbWifiSTA_DHCP, h.ctx.Lang_Enable);
    h.Set(w.edtWifiSTA_Ip, "not checked with DHCP on");
    w.chkShowPwd->setChecked(true);
    const auto writes = h.ClickWrite();
    EXPECT_EQ(h.Key(121), Bytes{0});
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "125"), 0);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "129"), 0);
}

TEST(WifiSettingMobile2, RoamingThresholdTravelsAsASignedByte) {
    WifiWindow h;
    h.StartModel("QV-K583");
    h.ctx.CurModelByMachineCode = PrtName_QV_K583_MachineCode2_Guid;
    TfrmWifiSetting_Mobile_2& w = h.Open();
    h.FillSta();
    h.Select(w.cmbWifiSTA_RoamTrigger, "-65");
    h.ClickWrite();
    EXPECT_EQ(h.Key(151), Bytes{0xBF});
    h.w.reset();
    EXPECT_EQ(h.Open().cmbWifiSTA_RoamTrigger->currentText().toStdString(), "-65");
    // A value with no item leaves the list without selection, which blocks the write.
    h.sim->SetKey(1, 151, {0x01});
    h.w.reset();
    TfrmWifiSetting_Mobile_2& r = h.Open();
    EXPECT_EQ(r.cmbWifiSTA_RoamTrigger->currentIndex(), -1);
    h.FillSta();
    EXPECT_TRUE(h.ClickWrite().empty());
}

TEST(WifiSettingMobile2, ARefusedAcknowledgementReportsTheFailure) {
    WifiWindow h;
    h.StartModel("QV-K583");
    h.ctx.RfidModelSelA = 2;
    h.Open();
    h.FillSta();
    h.sim->SetAckPolicy(AckPolicy::PerKey, {120, 130, 129, 134, 133, 125});  // 124 is not acknowledged
    const auto writes = h.ClickWrite();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "do reset_printer"), 0);
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].rfind(h.ctx.Lang_ParaSet_Fail, 0), 0u) << h.BoxTexts()[0];
}

TEST(WifiSettingMobile2, RestoreSendsFactoryDefaultAndReset) {
    WifiWindow h;
    h.StartModel("QV-K583");
    TfrmWifiSetting_Mobile_2& w = h.Open();
    h.sim->ClearLog();
    w.btnWifiRestoreFactorySetting->click();
    std::vector<std::string> dos;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::Do) dos.push_back(e.name);
    EXPECT_EQ(dos, (std::vector<std::string>{"factory_default", "reset_printer"}));
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_TRUE(h.factory->IsRegistered("TfrmWifiSetting_Mobile_2"));
}

TEST(WifiSettingMobile2, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        WifiWindow h;
        h.StartModel("QV-R846PRO");
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        h.ctx.ZorvVar->RebuildValueTables(h.ctx);
        TfrmWifiSetting_Mobile_2& w = h.Open();
        h.FillSta();
        for (int tab = 0; tab < 2; ++tab) {
            h.Select(w.cmbWifiMode, h.T(tab == 0 ? "Lang_WifiModeCaptionSTA" : "Lang_WifiModeCaptionAP"));
            QApplication::processEvents();
            for (QLabel* l : w.findChildren<QLabel*>()) {
                if (!l->isVisible() || l->text().isEmpty()) continue;
                EXPECT_LE(l->sizeHint().width(), l->width()) << lang << " " << l->objectName().toStdString();
            }
            for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
                if (!b->isVisible() || b->text().isEmpty()) continue;
                EXPECT_LE(b->sizeHint().width(), b->width()) << lang << " " << b->objectName().toStdString();
            }
        }
    }
}

}  // namespace
