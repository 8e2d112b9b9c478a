#include "ui/wireless/frm_wifi_setting_mobile_3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "comm/dev_new_prt.h"
#include "comm/key_ports.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"
#include "ui/wireless/wifi_key_rows.h"

namespace {

constexpr int WifiSsidMaxLength = 31;
constexpr size_t WifiPwdMinLength = 8;


}  // namespace

TfrmWifiSetting_Mobile_3::TfrmWifiSetting_Mobile_3(Context& ctx) : TKeyParaFrame(ctx, "TfrmWifiSetting_Mobile_3") {
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    BuildForm();
    LoadUiTexts();
    BindKeys(KeyTable());
    SetActionButtons({btnRead, btnWrite, btnWifiRestoreFactorySetting});
    connect(btnRead, &QPushButton::clicked, this, &TfrmWifiSetting_Mobile_3::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &TfrmWifiSetting_Mobile_3::btnWriteClick);
    connect(btnWifiRestoreFactorySetting, &QPushButton::clicked, this,
            &TfrmWifiSetting_Mobile_3::btnWifiRestoreFactorySettingClick);
    connect(cmbWifiState, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_3::cmbWifiStateChange);
    connect(cmbWifiMode, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_3::cmbWifiModeChange);
    connect(cmbWifiSTA_DHCP, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_3::cmbWifiSTA_DHCPChange);
    connect(cmbWifiAP_PwdNeeded, &QComboBox::currentIndexChanged, this,
            &TfrmWifiSetting_Mobile_3::cmbWifiAP_PwdNeededChange);
    connect(chkShowPwd, &QCheckBox::toggled, this, &TfrmWifiSetting_Mobile_3::chkShowPwdClick);
    connect(chkShowPwdAPAbout, &QCheckBox::toggled, this, &TfrmWifiSetting_Mobile_3::chkShowPwdAPAboutClick);
    cmbWifiStateChange();
    cmbWifiSTA_DHCPChange();
    cmbWifiAP_PwdNeededChange();
    chkShowPwdClick();
    chkShowPwdAPAboutClick();
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

void TfrmWifiSetting_Mobile_3::BuildForm() {
    auto* top = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    lblWifiState = Make<QLabel>(this, "lblWifiState", {});
    cmbWifiState = Make<QComboBox>(this, "cmbWifiState", {});
    lblWifiMode = Make<QLabel>(this, "lblWifiMode", {});
    cmbWifiMode = Make<QComboBox>(this, "cmbWifiMode", {});
    AddRow(head, lblWifiState, cmbWifiState);
    AddRow(head, lblWifiMode, cmbWifiMode);
    top->addLayout(head);

    PagecA = Make<QTabWidget>(this, "PagecA", {});
    TabsSTA = Make<QWidget>(PagecA, "TabsSTA", {});
    auto* s = new QGridLayout(TabsSTA);
    txtWifiSTA_WifiName = MakeRow<QLineEdit>(s, lblWifiSTA_WifiName, "lblWifiSTA_WifiName", "txtWifiSTA_WifiName");
    cmbWifiSTA_DHCP = MakeRow<QComboBox>(s, lblWifiSTA_DHCP, "lblWifiSTA_DHCP", "cmbWifiSTA_DHCP");
    edtWifiSTA_Ip = MakeRow<QLineEdit>(s, lblWifiSTA_Ip, "lblWifiSTA_Ip", "edtWifiSTA_Ip");
    edtWifiSTA_Pwd = MakeRow<QLineEdit>(s, lblWifiSTA_Pwd, "lblWifiSTA_Pwd", "edtWifiSTA_Pwd");
    chkShowPwd = Make<QCheckBox>(TabsSTA, "chkShowPwd", {});
    AddRow(s, nullptr, chkShowPwd);
    s->setRowStretch(s->rowCount(), 1);
    PagecA->addTab(TabsSTA, "STA");
    TabsAP = Make<QWidget>(PagecA, "TabsAP", {});
    auto* a = new QGridLayout(TabsAP);
    txtWifiAP_WifiName = MakeRow<QLineEdit>(a, lblWifiAP_WifiName, "lblWifiAP_WifiName", "txtWifiAP_WifiName");
    cmbWifiAP_PwdNeeded = MakeRow<QComboBox>(a, lblWifiAP_PwdNeeded, "lblWifiAP_PwdNeeded", "cmbWifiAP_PwdNeeded");
    edtWifiAP_Ip = MakeRow<QLineEdit>(a, lblWifiAP_Ip, "lblWifiAP_Ip", "edtWifiAP_Ip");
    edtWifiAP_Pwd = MakeRow<QLineEdit>(a, lblWifiAP_Pwd, "lblWifiAP_Pwd", "edtWifiAP_Pwd");
    chkShowPwdAPAbout = Make<QCheckBox>(TabsAP, "chkShowPwdAPAbout", {});
    AddRow(a, nullptr, chkShowPwdAPAbout);
    a->setRowStretch(a->rowCount(), 1);
    PagecA->addTab(TabsAP, "AP");
    top->addWidget(PagecA);

    pnlB = Make<QWidget>(this, "pnlB", {});
    auto* b = new QHBoxLayout(pnlB);
    btnWifiRestoreFactorySetting = Make<QPushButton>(pnlB, "btnWifiRestoreFactorySetting", {});
    btnOpenWifi = Make<QPushButton>(pnlB, "btnOpenWifi", {});
    btnCloseWifi = Make<QPushButton>(pnlB, "btnCloseWifi", {});
    btnRead = Make<QPushButton>(pnlB, "btnRead", {});
    btnWrite = Make<QPushButton>(pnlB, "btnWrite", {});
    b->addWidget(btnWifiRestoreFactorySetting);
    b->addWidget(btnOpenWifi);
    b->addWidget(btnCloseWifi);
    b->addStretch();
    b->addWidget(btnRead);
    b->addWidget(btnWrite);
    top->addWidget(pnlB);
    top->setSizeConstraint(QLayout::SetFixedSize);
    btnOpenWifi->hide();
    btnCloseWifi->hide();

    txtWifiSTA_WifiName->setMaxLength(WifiSsidMaxLength);
    txtWifiAP_WifiName->setMaxLength(WifiSsidMaxLength);
    edtWifiSTA_Pwd->setMaxLength(WifiPwdMaxLength);
    edtWifiAP_Pwd->setMaxLength(WifiPwdMaxLength);
    SetKeyFilter(txtWifiSTA_WifiName, IsSsidKey);
    SetKeyFilter(txtWifiAP_WifiName, IsSsidKey);
    SetKeyFilter(edtWifiSTA_Pwd, IsWifiPwdKey);
    SetKeyFilter(edtWifiAP_Pwd, IsWifiPwdKey);
    SetKeyFilter(edtWifiSTA_Ip, IsDecimalKey);
    SetKeyFilter(edtWifiAP_Ip, IsDecimalKey);
}

void TfrmWifiSetting_Mobile_3::LoadUiTexts() {
    const std::string colon = LangText(ctx_, "Lang_Word_Colon");
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    set(btnRead, LangText(ctx_, "Lang_Word_Read"));
    set(btnWrite, LangText(ctx_, "Lang_Word_Set"));
    set(lblWifiState, LangText(ctx_, "Lang_WifiState"));
    set(lblWifiMode, LangText(ctx_, "Lang_WifiMode"));
    PagecA->setTabText(0, Q(LangText(ctx_, "Lang_WifiModeCaptionSTA")));
    PagecA->setTabText(1, Q(LangText(ctx_, "Lang_WifiModeCaptionAP")));
    set(lblWifiSTA_WifiName, LangText(ctx_, "Lang_WifiName") + colon);
    set(lblWifiAP_WifiName, LangText(ctx_, "Lang_WifiName") + colon);
    set(lblWifiSTA_DHCP, LangText(ctx_, "Lang_WifiDHCP") + colon);
    set(lblWifiSTA_Ip, LangText(ctx_, "FormWifiSetting_lblIP"));
    set(lblWifiAP_Ip, LangText(ctx_, "FormWifiSetting_lblIP"));
    set(lblWifiSTA_Pwd, LangText(ctx_, "FormWifiSetting_lblPWD"));
    set(lblWifiAP_Pwd, LangText(ctx_, "FormWifiSetting_lblPWD"));
    set(chkShowPwd, LangText(ctx_, "Lang_ShowPwd"));
    set(chkShowPwdAPAbout, LangText(ctx_, "Lang_ShowPwd"));
    set(lblWifiAP_PwdNeeded, LangText(ctx_, "Lang_PwdNeeded"));
    set(btnWifiRestoreFactorySetting, LangText(ctx_, "Lang_Word_WifiParamRestoreFactorySet"));

    FillWifiKeyRecords(ctx_, ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp, cmbWifiState, cmbWifiMode,
                       cmbWifiSTA_DHCP);
    FillCombo(cmbWifiAP_PwdNeeded, {ctx_.ConstLangV->NeededY, ctx_.ConstLangV->NeededN});
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
}

bool TfrmWifiSetting_Mobile_3::StateOn() const { return Str(cmbWifiState) == ctx_.ZorvVar->WifiStateRec.Caption0; }
bool TfrmWifiSetting_Mobile_3::StaMode() const { return Str(cmbWifiMode) == ctx_.ZorvVar->WifiModeRec.Caption0; }
bool TfrmWifiSetting_Mobile_3::DhcpOff() const { return Str(cmbWifiSTA_DHCP) == ctx_.Lang_Disable; }
bool TfrmWifiSetting_Mobile_3::ApPwdNeededYes() const { return Str(cmbWifiAP_PwdNeeded) == ctx_.ConstLangV->NeededY; }

std::vector<KeyItem> TfrmWifiSetting_Mobile_3::KeyTable() {
    std::vector<KeyItem> t;
    // Every write is acknowledged; the read ends at the first key that fails.
    auto add = [&](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), KeyAckMode::Counted);
        k.Length = wire == KeyWire::Text ? WifiTextKeyLength : wire == KeyWire::Bytes ? 4 : 1;
        k.SecondAck = false;
        k.StopReadOnMissing = true;
        return k;
    };
    auto sta = [this] { return StateOn() && StaMode(); };
    auto ap = [this] { return StateOn() && !StaMode(); };
    const std::string badIp = ctx_.ConstLangV->WordInvalidIP + ctx_.ConstLangV->WordExclamation;

    add("cmbWifiState", 120, KeyWire::U8,
        WifiStateKeyConverter(ctx_, [this] { return StaMode(); }, ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp));
    add("txtWifiSTA_WifiName", 124, KeyWire::Text, TrimmedAnsiTextConverter(ctx_, WifiTextKeyLength)).WriteWhen = sta;
    add("cmbWifiSTA_DHCP", 130, KeyWire::U8, WifiDhcpKeyConverter(ctx_)).WriteWhen = sta;
    add("edtWifiSTA_Ip", 129, KeyWire::Bytes, IpAddressConverter(IpByteOrder::DFirst, badIp)).WriteWhen =
        [this, sta] { return sta() && DhcpOff(); };
    KeyItem& staPwd = add("edtWifiSTA_Pwd", 125, KeyWire::Text, TrimmedAnsiTextConverter(ctx_, WifiTextKeyLength));
    staPwd.Secret = true;
    staPwd.WriteWhen = sta;
    add("txtWifiAP_WifiName", 122, KeyWire::Text, TrimmedAnsiTextConverter(ctx_, WifiTextKeyLength)).WriteWhen = ap;
    KeyConverter needed;
    needed.Encode = [this](const KeyField&) {
        return KeyEncode::Number(ApPwdNeededYes() ? ctx_.ConstVar->WifiApPwdNeededYes : ctx_.ConstVar->WifiApPwdNeededNo);
    };
    needed.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number == 1 ? ctx_.ConstLangV->NeededY : ctx_.ConstLangV->NeededN, -1};
    };
    add("cmbWifiAP_PwdNeeded", 121, KeyWire::U8, needed).WriteWhen = ap;
    add("edtWifiAP_Ip", 128, KeyWire::Bytes, IpAddressConverter(IpByteOrder::DFirst, badIp)).WriteWhen = ap;
    KeyItem& apPwd = add("edtWifiAP_Pwd", 123, KeyWire::Text, TrimmedAnsiTextConverter(ctx_, WifiTextKeyLength));
    apPwd.Secret = true;
    apPwd.WriteWhen = [this, ap] { return ap() && ApPwdNeededYes(); };
    return t;
}

void TfrmWifiSetting_Mobile_3::FormShow() {
    btnReadClick();
    TKeyParaFrame::FormShow();
}

void TfrmWifiSetting_Mobile_3::btnReadClick() { ReadWifiSettings(); }

void TfrmWifiSetting_Mobile_3::ReadWifiSettings() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        const KeyReadReport r = ReadKeys(port, Order({{"cmbWifiState", 120}, {"txtWifiSTA_WifiName", 124},
                                                      {"cmbWifiSTA_DHCP", 130}, {"edtWifiSTA_Ip", 129},
                                                      {"edtWifiSTA_Pwd", 125}, {"txtWifiAP_WifiName", 122},
                                                      {"cmbWifiAP_PwdNeeded", 121}, {"edtWifiAP_Ip", 128},
                                                      {"edtWifiAP_Pwd", 123}}),
                                         [this](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& v) {
                                             if (k.Id != 120 || outcome != KeyItemOutcome::Shown) return true;
                                             SelectWifiModeOfCode(ctx_, cmbWifiMode, v.Value.Number,
                                                                  ctx_.ConstVar->WifiModeSta, ctx_.ConstVar->WifiModeAp);
                                             return true;
                                         });
        if (r.Ended) ctx_.MsgBoxes->Show(MsgIcon::Error, ctx_.Lang_MSG_Title_Error, ctx_.Lang_Err_ReadData);
    } catch (const std::exception& e) {
        dev->ClosePort();
        ctx_.GlobalVar->ShowInfo(ctx_.ConstLangV->WordBreakDown + " " + e.what() + ReadErrorTag);
    }
    cmbWifiStateChange();
    cmbWifiModeChange();
    cmbWifiSTA_DHCPChange();
    cmbWifiAP_PwdNeededChange();
}

void TfrmWifiSetting_Mobile_3::cmbWifiStateChange() { ShowWifiStateRows(lblWifiMode, cmbWifiMode, PagecA, StateOn()); }

void TfrmWifiSetting_Mobile_3::cmbWifiModeChange() {
    if (cmbWifiMode->currentIndex() < 0) return;
    ShowWifiModeTab(PagecA, TabsSTA, TabsAP, StaMode(), StateOn());
}

void TfrmWifiSetting_Mobile_3::cmbWifiSTA_DHCPChange() {
    lblWifiSTA_Ip->setVisible(DhcpOff());
    edtWifiSTA_Ip->setVisible(DhcpOff());
}

void TfrmWifiSetting_Mobile_3::cmbWifiAP_PwdNeededChange() {
    lblWifiAP_Pwd->setVisible(ApPwdNeededYes());
    edtWifiAP_Pwd->setVisible(ApPwdNeededYes());
    chkShowPwdAPAbout->setVisible(ApPwdNeededYes());
}

void TfrmWifiSetting_Mobile_3::chkShowPwdClick() {
    edtWifiSTA_Pwd->setEchoMode(chkShowPwd->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmWifiSetting_Mobile_3::chkShowPwdAPAboutClick() {
    edtWifiAP_Pwd->setEchoMode(chkShowPwdAPAbout->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

bool TfrmWifiSetting_Mobile_3::ValidateWifiInput() {
    TZorvVar& z = *ctx_.ZorvVar;
    const TConstLangV& lv = *ctx_.ConstLangV;
    auto joined = [&](const std::string& first, const std::string& second) { return first + lv.WordSpace + second; };
    bool off = false;
    if (!CheckWifiStateAndMode(ctx_, cmbWifiState, cmbWifiMode, off)) return false;
    if (off) return true;
    const std::string badIp = lv.WordInvalidIP + lv.WordExclamation;
    // The length is that of the text that goes out: the blanks around it do not count.
    auto password = [&](QLineEdit* pwd) {
        const std::string p = Trimmed(pwd);
        if (p.empty()) return FailWifiInput(ctx_, pwd, joined(lv.PInput, lv.WordPwd));
        if (Utf8ToCodePoints(p).size() < WifiPwdMinLength) return FailWifiInput(ctx_, pwd, LangText(ctx_, "msgWifiPwdMin8"));
        return true;
    };
    if (!StaMode()) {
        if (Trimmed(txtWifiAP_WifiName).empty())
            return FailWifiInput(ctx_, txtWifiAP_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
        const std::string n = Str(cmbWifiAP_PwdNeeded);
        if (n != lv.NeededY && n != lv.NeededN) return FailWifiInput(ctx_, cmbWifiAP_PwdNeeded, joined(lv.PSelect, lv.PwdNeeded));
        if (!ctx_.GlobalVar->IsValidIp(Trimmed(edtWifiAP_Ip))) return FailWifiInput(ctx_, edtWifiAP_Ip, badIp);
        return !ApPwdNeededYes() || password(edtWifiAP_Pwd);
    }
    if (Trimmed(txtWifiSTA_WifiName).empty())
        return FailWifiInput(ctx_, txtWifiSTA_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
    const std::string d = Str(cmbWifiSTA_DHCP);
    if (d != z.WifiDhcpRec.Caption0 && d != z.WifiDhcpRec.Caption1)
        return FailWifiInput(ctx_, cmbWifiSTA_DHCP, joined(lv.PSelect, LangText(ctx_, "Lang_WifiDHCP")));
    std::array<uint8_t, 4> b{};
    if (DhcpOff() && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_Ip), b)) return FailWifiInput(ctx_, edtWifiSTA_Ip, badIp);
    return password(edtWifiSTA_Pwd);
}

void TfrmWifiSetting_Mobile_3::btnWriteClick() {
    if (!ValidateWifiInput()) return;
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(Order({{"cmbWifiState", 120}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                          {"edtWifiAP_Ip", 128}, {"edtWifiAP_Pwd", 123}, {"txtWifiSTA_WifiName", 124},
                          {"cmbWifiSTA_DHCP", 130}, {"edtWifiSTA_Ip", 129}, {"edtWifiSTA_Pwd", 125}}),
                   steps))
        return;
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        KeyWriteRules rules;
        rules.PauseMs = 0;
        rules.StopOnWriteFailure = true;
        const KeyWriteResult r = WriteKeys(port, steps, rules, false);
        if (r.What == KeyWriteResult::Kind::NotOpened) return;
        ctx_.MsgBoxes->Show(MsgIcon::Information, ctx_.Lang_MSG_Title_Message,
                            r.ok() ? ctx_.Lang_ParaSet_OK : FailText(r));
    } catch (const std::exception& e) {
        dev->ClosePort();
        ctx_.GlobalVar->ShowInfo(ctx_.ConstLangV->WordBreakDown + " " + e.what() + WriteErrorTag);
    }
}

void TfrmWifiSetting_Mobile_3::btnWifiRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    RestoreWifiModule(ctx_, *dev, WifiRestoreAction::ResetWifiDo, [this](bool busy) { SetBusy(busy); });
}
