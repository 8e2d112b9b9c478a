#include "ui/wireless/frm_wifi_setting_mobile_2.h"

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
#include "comm/port_objects.h"
#include "core/catalog.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/lang_font.h"
#include "ui/common/qt_text.h"

namespace {

void Fill(QComboBox* c, const std::vector<std::string>& texts) {
    c->clear();
    for (const std::string& t : texts) c->addItem(Q(t));
}
std::string Str(const QComboBox* c) { return c->currentText().toStdString(); }
std::string Trimmed(const QLineEdit* e) { return TrimText(e->text().toStdString()); }
bool InFramed(const char* list, const std::string& model) {
    return std::string(list).find("," + model + ",") != std::string::npos;
}
bool InTail(const char* list, const std::string& model) {
    return !model.empty() && std::string(list).find(model + ",") != std::string::npos;
}
// A whole decimal number of at most 9 digits, with an optional sign.
bool WholeNumber(const std::string& t, long& out) {
    if (t.empty() || t.size() > 10) return false;
    size_t i = t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return false;
    out = std::stol(t);
    return true;
}

// A 4-byte address field: dotted text, sent in the given order; shown in the usual dotted order.
KeyConverter AddressConverter(bool aFirst, std::string message) {
    return IpAddressConverter(aFirst ? IpByteOrder::AFirst : IpByteOrder::DFirst, std::move(message));
}

KeyConverter TrimmedTextConverter() {
    KeyConverter c;
    c.Encode = [](const KeyField& f) { return KeyEncode::Text(TrimText(f.Text)); };
    c.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    return c;
}

}  // namespace

TfrmWifiSetting_Mobile_2::TfrmWifiSetting_Mobile_2(Context& ctx) : TKeyParaFrame(ctx, "TfrmWifiSetting_Mobile_2") {
    const std::string& model = ctx_.CurPrinterModel;
    const std::string& byCode = ctx_.CurModelByMachineCode;
    auto inList = [&](const std::string& list) {
        return IsModelInList(model, list) || (!byCode.empty() && IsModelInList(byCode, list));
    };
    swapped_ = inList(ctx_.WifiSwapModeModels) || InFramed(WifiSwapModeNames, model);
    gt_ = InFramed(WifiGtModels, model);
    portRow_ = InTail(WifiPortModels, model);
    enterprise_ = InTail(WifiEnterpriseModels, ctx_.CurBaseModel);
    dnsRow_ = InTail(WifiEnterpriseModels, model);
    saveModel_ = InTail(WifiSaveModels, model);
    ipPlain_ = inList(ctx_.WifiAddrPlainModels);
    gatewayPlain_ = inList(ctx_.WifiAddrPlainModels2);
    maskPlain_ = InFramed(WifiMaskPlainNames, model);
    dhcpSettable_ = !ctx_.CapWifiListC;
    staIpSettable_ = !(ctx_.ModelCap_0103130002 == 4 && !maskPlain_);
    staAuthSettable_ = ctx_.ModelCap_0103160002 == 1;
    apPwdNeededSettable_ = ctx_.ModelCap_0103230002 != 4;
    apAuthSettable_ = ctx_.ModelCap_0103250002 == 1;
    roamingRow_ = byCode == PrtName_QV_K583_MachineCode2_Guid;
    macRow_ = inList(ctx_.WifiMacRowModels);
    versionRow_ = inList(ctx_.WifiVersionRowModels);
    area_ = static_cast<uint8_t>(ctx_.ZorvVar ? ctx_.ZorvVar->AreaFlag : ctx_.AreaFlag);
    ctx_.WifiLimit1Value = ctx_.WifiLimit2Value = 31;
    ctx_.WifiLimit1Override = ctx_.WifiLimit2Override = 1;

    BuildForm();
    LoadUiTexts();
    BindKeys(KeyTable());
    SetActionButtons({btnRead, btnWrite, btnWifiRestoreFactorySetting});
    connect(btnRead, &QPushButton::clicked, this, &TfrmWifiSetting_Mobile_2::btnReadClick);
    connect(btnWrite, &QPushButton::clicked, this, &TfrmWifiSetting_Mobile_2::btnWriteClick);
    connect(btnWifiRestoreFactorySetting, &QPushButton::clicked, this,
            &TfrmWifiSetting_Mobile_2::btnWifiRestoreFactorySettingClick);
    connect(cmbWifiState, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_2::cmbWifiStateChange);
    connect(cmbWifiMode, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_2::cmbWifiModeChange);
    connect(cmbWifiSTA_DHCP, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_2::cmbWifiSTA_DHCPChange);
    connect(cmbWifiAP_PwdNeeded, &QComboBox::currentIndexChanged, this,
            &TfrmWifiSetting_Mobile_2::cmbWifiAP_PwdNeededChange);
    connect(chkShowPwd, &QCheckBox::toggled, this, &TfrmWifiSetting_Mobile_2::chkShowPwdClick);
    connect(chkShowPwdAPAbout, &QCheckBox::toggled, this, &TfrmWifiSetting_Mobile_2::chkShowPwdAPAboutClick);
    connect(editPort, &QLineEdit::editingFinished, this, &TfrmWifiSetting_Mobile_2::CheckValue);
    cmbWifiStateChange();
    LoadFormIcon(ctx_, this);
    ApplyLangFont(ctx_, this);
}

std::string TfrmWifiSetting_Mobile_2::Text(const char* key) const { return LangText(ctx_, key); }

void TfrmWifiSetting_Mobile_2::BuildForm() {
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
    editPort = MakeRow<QLineEdit>(s, lblPort, "lblPort", "editPort");
    cmdType = MakeRow<QComboBox>(s, lblType, "lblType", "cmdType");
    cmbWifiSTA_DHCP = MakeRow<QComboBox>(s, lblWifiSTA_DHCP, "lblWifiSTA_DHCP", "cmbWifiSTA_DHCP");
    edtWifiSTA_Ip = MakeRow<QLineEdit>(s, lblWifiSTA_Ip, "lblWifiSTA_Ip", "edtWifiSTA_Ip");
    edtDNS = MakeRow<QLineEdit>(s, lblDNS, "lblDNS", "edtDNS");
    edtWifiSTA_SubMask = MakeRow<QLineEdit>(s, lblWifiSTA_SubMask, "lblWifiSTA_SubMask", "edtWifiSTA_SubMask");
    edtWifiSTA_DefGateway =
        MakeRow<QLineEdit>(s, txtTip1_WifiSTA_DefGateway, "txtTip1_WifiSTA_DefGateway", "edtWifiSTA_DefGateway");
    cmbWifiStaWifiAuth = MakeRow<QComboBox>(s, lblWifiStaWifiAuth, "lblWifiStaWifiAuth", "cmbWifiStaWifiAuth");
    edtWifiSTA_Pwd = MakeRow<QLineEdit>(s, lblWifiSTA_Pwd, "lblWifiSTA_Pwd", "edtWifiSTA_Pwd");
    chkShowPwd = Make<QCheckBox>(TabsSTA, "chkShowPwd", {});
    AddRow(s, nullptr, chkShowPwd);
    cmbWifiSTA_RoamTrigger =
        MakeRow<QComboBox>(s, lblWifiSTA_RoamTrigger, "lblWifiSTA_RoamTrigger", "cmbWifiSTA_RoamTrigger");
    s->setRowStretch(s->rowCount(), 1);
    PagecA->addTab(TabsSTA, "STA");

    TabsAP = Make<QWidget>(PagecA, "TabsAP", {});
    auto* a = new QGridLayout(TabsAP);
    txtWifiAP_WifiName = MakeRow<QLineEdit>(a, lblWifiAP_WifiName, "lblWifiAP_WifiName", "txtWifiAP_WifiName");
    edtWifiAP_Ip = MakeRow<QLineEdit>(a, lblWifiAP_Ip, "lblWifiAP_Ip", "edtWifiAP_Ip");
    cmbWifiAP_PwdNeeded = MakeRow<QComboBox>(a, lblWifiAP_PwdNeeded, "lblWifiAP_PwdNeeded", "cmbWifiAP_PwdNeeded");
    cmbWifiApWifiAuth = MakeRow<QComboBox>(a, lblWifiApWifiAuth, "lblWifiApWifiAuth", "cmbWifiApWifiAuth");
    edtWifiAP_Pwd = MakeRow<QLineEdit>(a, lblWifiAP_Pwd, "lblWifiAP_Pwd", "edtWifiAP_Pwd");
    chkShowPwdAPAbout = Make<QCheckBox>(TabsAP, "chkShowPwdAPAbout", {});
    AddRow(a, nullptr, chkShowPwdAPAbout);
    a->setRowStretch(a->rowCount(), 1);
    PagecA->addTab(TabsAP, "AP");
    top->addWidget(PagecA);

    pnlWifiRestoreFactorySettingOrOther = Make<QWidget>(this, "pnlWifiRestoreFactorySettingOrOther", {});
    auto* b = new QGridLayout(pnlWifiRestoreFactorySettingOrOther);
    txtWifiMac = MakeRow<QLineEdit>(b, lblWifiMac, "lblWifiMac", "txtWifiMac");
    txtWifiProgramVer = MakeRow<QLineEdit>(b, txtlbl_WifiProgramVer, "txtlbl_WifiProgramVer", "txtWifiProgramVer");
    btnWifiRestoreFactorySetting =
        Make<QPushButton>(pnlWifiRestoreFactorySettingOrOther, "btnWifiRestoreFactorySetting", {});
    b->addWidget(btnWifiRestoreFactorySetting, b->rowCount(), 1);
    top->addWidget(pnlWifiRestoreFactorySettingOrOther);

    auto* buttons = new QHBoxLayout;
    btnRead = Make<QPushButton>(this, "btnRead", {});
    btnWrite = Make<QPushButton>(this, "btnWrite", {});
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnWrite);
    top->addLayout(buttons);

    txtWifiSTA_WifiName->setMaxLength(StaSsidMaxLength(ctx_, 31));
    txtWifiAP_WifiName->setMaxLength(ApSsidMaxLength(ctx_, 31));
    edtWifiSTA_Pwd->setMaxLength(20);
    edtWifiAP_Pwd->setMaxLength(20);
    edtWifiSTA_Pwd->setEchoMode(QLineEdit::Password);
    edtWifiAP_Pwd->setEchoMode(QLineEdit::Password);
    SetKeyFilter(txtWifiSTA_WifiName, IsSsidKey);
    SetKeyFilter(txtWifiAP_WifiName, IsSsidKey);
    SetKeyFilter(edtWifiSTA_Pwd, IsWifiPwdKey);
    SetKeyFilter(edtWifiAP_Pwd, IsWifiPwdKey);
    SetKeyFilter(edtWifiAP_Ip, IsDecimalKey);
    SetKeyFilter(edtWifiSTA_DefGateway, IsDecimalKey);
    for (QLineEdit* e : {edtWifiSTA_Ip, edtWifiSTA_SubMask, editPort, edtDNS}) SetKeyFilter(e, IsSsidKey);
    SetEditReadOnly(txtWifiMac);
    SetEditReadOnly(txtWifiProgramVer);

    lblPort->setVisible(portRow_);
    editPort->setVisible(portRow_);
    lblType->setVisible(enterprise_);
    cmdType->setVisible(enterprise_);
    lblWifiSTA_RoamTrigger->setVisible(roamingRow_);
    cmbWifiSTA_RoamTrigger->setVisible(roamingRow_);
    lblWifiStaWifiAuth->setVisible(staAuthSettable_);
    cmbWifiStaWifiAuth->setVisible(staAuthSettable_);
    lblWifiApWifiAuth->setVisible(apAuthSettable_);
    cmbWifiApWifiAuth->setVisible(apAuthSettable_);
    lblWifiMac->setVisible(macRow_);
    txtWifiMac->setVisible(macRow_);
    txtlbl_WifiProgramVer->setVisible(versionRow_);
    txtWifiProgramVer->setVisible(versionRow_);
}

void TfrmWifiSetting_Mobile_2::LoadUiTexts() {
    TZorvVar& z = *ctx_.ZorvVar;
    const std::string colon = Text("Lang_Word_Colon");
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    setWindowTitle(Q(ctx_.Lang_ParaSet));
    set(btnRead, Text("Lang_Word_Read"));
    set(btnWrite, Text("Lang_Word_Set"));
    set(lblWifiState, Text("Lang_WifiState"));
    set(lblWifiMode, Text("Lang_WifiMode"));
    set(lblType, Text("lblType"));
    set(lblDNS, Text("lblDNS"));
    set(lblPort, Text("Lang_Port") + "：");
    PagecA->setTabText(0, Q(Text("Lang_WifiModeCaptionSTA")));
    PagecA->setTabText(1, Q(Text("Lang_WifiModeCaptionAP")));
    set(lblWifiSTA_WifiName, Text("Lang_WifiName") + colon);
    set(lblWifiAP_WifiName, Text("Lang_WifiName") + colon);
    set(lblWifiSTA_DHCP, Text("Lang_WifiDHCP") + colon);
    set(lblWifiSTA_Ip, Text("FormWifiSetting_lblIP"));
    set(lblWifiAP_Ip, Text("FormWifiSetting_lblIP"));
    set(lblWifiSTA_SubMask, Text("Lang_Pos_00010080_11"));
    set(txtTip1_WifiSTA_DefGateway, Text("Lang_Pos_00010081_11"));
    set(lblWifiStaWifiAuth, Text("Lang_All_00210187_11"));
    set(lblWifiApWifiAuth, Text("Lang_All_00210187_11"));
    set(lblWifiSTA_Pwd, Text("FormWifiSetting_lblPWD"));
    set(lblWifiAP_Pwd, Text("FormWifiSetting_lblPWD"));
    set(chkShowPwd, Text("lblIsPassword"));
    set(chkShowPwdAPAbout, Text("Lang_ShowPwd"));
    set(lblWifiSTA_RoamTrigger, Text("FormWifiSetting_lblWifiSTA_RoamTrigger"));
    set(lblWifiAP_PwdNeeded, Text("Lang_PwdNeeded") + "：");
    set(lblWifiMac, Text("Lang_All_00210233_12") + Text("Lang_All_00010002_11"));
    set(txtlbl_WifiProgramVer, Text("Lang_All_00210179_13") + Text("Lang_All_00010002_11"));
    set(btnWifiRestoreFactorySetting, Text("Lang_Word_RestoreFactorySet"));

    z.WifiStateRec = {std::to_string(ctx_.ConstVar->WifiStateOn), std::to_string(ctx_.ConstVar->WifiStateOff),
                      ctx_.Lang_Enable, ctx_.Lang_Disable};
    z.WifiModeRec = {std::to_string(StaCode()), std::to_string(ApCode()), Text("Lang_WifiModeCaptionSTA"),
                     Text("Lang_WifiModeCaptionAP")};
    z.WifiDhcpRec = {std::to_string(ctx_.ConstVar->WifiDhcpOn), std::to_string(ctx_.ConstVar->WifiDhcpOff),
                     ctx_.Lang_Enable, ctx_.Lang_Disable};
    z.WifiStaStatusRec = {"1", "0", Text("Lang_WifiOnLine"), Text("Lang_WifiOffLine")};
    Fill(cmbWifiState, {z.WifiStateRec.Caption0, z.WifiStateRec.Caption1});
    Fill(cmbWifiMode, {z.WifiModeRec.Caption0, z.WifiModeRec.Caption1});
    Fill(cmbWifiSTA_DHCP, {z.WifiDhcpRec.Caption0, z.WifiDhcpRec.Caption1});
    Fill(cmbWifiAP_PwdNeeded, {Text("Lang_NeededY"), Text("Lang_NeededN")});
    Fill(cmdType, {"Personal", "EAP-TLS", "EAP-PEAP"});
    std::vector<std::string> roam;
    for (int v = -30; v >= -90; v -= 5) roam.push_back(std::to_string(v));
    Fill(cmbWifiSTA_RoamTrigger, roam);
    FillStaAuthModeList(ctx_, &staAuth_);
    FillApAuthModeList(ctx_, &apAuth_);
    Fill(cmbWifiStaWifiAuth, ValuesOfNameValueList(staAuth_));
    Fill(cmbWifiApWifiAuth, ValuesOfNameValueList(apAuth_));
    for (QComboBox* c : {cmbWifiState, cmbWifiMode, cmbWifiSTA_DHCP, cmbWifiAP_PwdNeeded, cmdType,
                         cmbWifiSTA_RoamTrigger, cmbWifiStaWifiAuth, cmbWifiApWifiAuth})
        c->setCurrentIndex(-1);
    if (!dhcpSettable_) {
        cmbWifiSTA_DHCP->clear();
        cmbWifiSTA_DHCP->setEnabled(false);
    }
    if (!staAuthSettable_) {
        cmbWifiStaWifiAuth->clear();
        cmbWifiStaWifiAuth->setEnabled(false);
    }
    if (!apPwdNeededSettable_) {
        cmbWifiAP_PwdNeeded->clear();
        cmbWifiAP_PwdNeeded->setEnabled(false);
    }
    if (!apAuthSettable_) {
        cmbWifiApWifiAuth->clear();
        cmbWifiApWifiAuth->setEnabled(false);
    }
    if (!staIpSettable_) {
        edtWifiSTA_Ip->clear();
        SetEditReadOnly(edtWifiSTA_Ip);
    }
    if (!ctx_.CapWifiListE) SetEditReadOnly(edtWifiSTA_DefGateway);
}

bool TfrmWifiSetting_Mobile_2::StateOn() const { return Str(cmbWifiState) == ctx_.Lang_Enable; }
bool TfrmWifiSetting_Mobile_2::StaMode() const { return Str(cmbWifiMode) == ctx_.ZorvVar->WifiModeRec.Caption0; }
bool TfrmWifiSetting_Mobile_2::DhcpOff() const { return Str(cmbWifiSTA_DHCP) == ctx_.Lang_Disable; }

std::vector<KeyItem> TfrmWifiSetting_Mobile_2::KeyTable() {
    std::vector<KeyItem> t;
    // With RfidModelSelA 2 every byte, text and address write is acknowledged; a refusal fails it.
    const KeyAckMode acked = ctx_.RfidModelSelA == 2 ? KeyAckMode::Counted : KeyAckMode::None;
    auto add = [&](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem k;
        k.Control = control;
        k.Id = id;
        k.Wire = wire;
        k.Length = wire == KeyWire::Text ? 32 : wire == KeyWire::Bytes ? 4 : 1;
        k.Conv = std::move(conv);
        k.Ack = acked;
        k.SecondAck = false;
        t.push_back(std::move(k));
        return t.back();
    };
    auto sta = [this] { return StateOn() && StaMode(); };
    auto ap = [this] { return StateOn() && !StaMode(); };

    // Key 120: 0 off, else the mode code of the model's coding.
    KeyConverter state;
    state.Encode = [this](const KeyField& f) {
        if (f.Text != ctx_.Lang_Enable) return KeyEncode::Number(0);
        return KeyEncode::Number(StaMode() ? StaCode() : ApCode());
    };
    state.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number != 0 ? ctx_.Lang_Enable : ctx_.Lang_Disable, -1};
    };
    add("cmbWifiState", 120, KeyWire::U8, state);

    const std::string badIp = Text("Lang_Word_InvalidIP") + Text("Lang_Word_Exclamation");
    KeyItem& staName = add("txtWifiSTA_WifiName", 124, KeyWire::Text, TrimmedTextConverter());
    staName.WriteWhen = sta;
    KeyItem& port = add("editPort", 136, KeyWire::U16,
                        NumberTextConverter(0, 65535, ctx_.Lang_Err_ParaSet + " [" + Text("Lang_Port") + "]"));
    port.ReadWhen = [this] { return portRow_; };
    port.WriteWhen = [this, sta] { return portRow_ && sta(); };
    port.Ack = KeyAckMode::Counted;
    KeyItem& security = add("cmdType", 159, KeyWire::U8, IndexConverter(0, 3));
    security.ReadWhen = [this] { return enterprise_; };
    security.WriteWhen = [this, sta] { return enterprise_ && sta(); };
    security.Ack = KeyAckMode::None;
    KeyItem& dhcp = add("cmbWifiSTA_DHCP", 130, KeyWire::U8, OnOffConverter(OnOffMode::Exact, ctx_.Lang_Enable,
                                                                             ctx_.Lang_Disable));
    dhcp.ReadWhen = [this] { return dhcpSettable_; };
    dhcp.WriteWhen = [this, sta] { return dhcpSettable_ && sta(); };

    // The DNS server: four dot-separated whole numbers, sent last first; three parts or fewer are
    // not written. Checked with everything else before the first key goes out.
    KeyConverter dns;
    dns.Encode = [](const KeyField& f) {
        std::vector<std::string> parts;
        std::string part;
        for (char ch : f.Text + ".") {
            if (ch == '.') {
                parts.push_back(part);
                part.clear();
            } else {
                part += ch;
            }
        }
        if (parts.size() <= 3) return KeyEncode::Skip();
        std::vector<uint8_t> bytes;
        for (int i = 3; i >= 0; --i) {
            long n = 0;
            if (!WholeNumber(TrimText(parts[static_cast<size_t>(i)]), n) || n < 0 || n > 255)
                return KeyEncode::Error({});
            bytes.push_back(static_cast<uint8_t>(n));
        }
        return KeyEncode::Bytes(bytes);
    };
    dns.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Raw.size() < 4) return std::nullopt;
        return KeyField{std::to_string(v.Raw[3]) + "." + std::to_string(v.Raw[2]) + "." + std::to_string(v.Raw[1]) +
                            "." + std::to_string(v.Raw[0]),
                        -1};
    };
    {
        const std::string message = badIp + " [" + Text("lblDNS") + "]";
        auto encode = dns.Encode;
        dns.Encode = [encode, message](const KeyField& f) {
            KeyEncode e = encode(f);
            if (e.What == KeyEncode::Kind::Error) e.Message = message;
            return e;
        };
    }
    KeyItem& dnsKey = add("edtDNS", 158, KeyWire::Bytes, dns);
    dnsKey.ReadWhen = [this] { return dnsRow_; };
    dnsKey.WriteWhen = [this, sta] { return dnsRow_ && sta() && DhcpOff(); };
    dnsKey.Ack = KeyAckMode::None;

    auto addresses = [this, sta] { return dhcpSettable_ && sta() && DhcpOff(); };
    KeyItem& ip = add("edtWifiSTA_Ip", 129, KeyWire::Bytes, AddressConverter(ipPlain_, badIp));
    ip.ReadWhen = [this] { return staIpSettable_; };
    ip.WriteWhen = [this, addresses] { return staIpSettable_ && addresses(); };
    const std::string maskMessage = Text("Lang_All_00010001_11") +
                                    ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}")), "{0}",
                                                     Text("Lang_Pos_00010080_12"));
    KeyItem& mask = add("edtWifiSTA_SubMask", 134, KeyWire::Bytes, AddressConverter(maskPlain_, maskMessage));
    mask.ReadWhen = [this] { return ctx_.CapWifiListD; };
    mask.WriteWhen = [this, addresses] { return ctx_.CapWifiListD && addresses(); };
    const std::string gatewayMessage = Text("Lang_All_00010001_11") +
                                       ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}")), "{0}",
                                                        Text("Lang_Pos_00010081_12"));
    KeyItem& gateway =
        add("edtWifiSTA_DefGateway", 133, KeyWire::Bytes, AddressConverter(gatewayPlain_, gatewayMessage));
    gateway.ReadWhen = [this] { return ctx_.CapWifiListE; };
    gateway.WriteWhen = [this, addresses] { return ctx_.CapWifiListE && addresses(); };

    KeyItem& staAuth = add("cmbWifiStaWifiAuth", 121, KeyWire::U8, OptionListConverter(staAuth_, KeyMissing::Skip));
    staAuth.ReadWhen = [this] { return staAuthSettable_; };
    staAuth.WriteWhen = [this, sta] { return staAuthSettable_ && sta(); };
    // The STA password pair: key 121 = 0 (no password) or 8, then key 125; one acknowledgement,
    // for key 125. EAP-TLS writes neither.
    KeyConverter pwdMode;
    pwdMode.Encode = [](const KeyField& f) { return KeyEncode::Number(f.Text == "1" ? 0 : 8); };
    pwdMode.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number == 0 ? "1" : "0", -1};
    };
    auto notTls = [this] { return !(enterprise_ && cmdType->currentIndex() == 1); };
    KeyItem& noPwd = add("chkShowPwd", 121, KeyWire::U8, pwdMode);
    noPwd.WriteWhen = [sta, notTls] { return sta() && notTls(); };
    noPwd.Ack = KeyAckMode::None;
    KeyItem& staPwd = add("edtWifiSTA_Pwd", 125, KeyWire::Text, TrimmedTextConverter());
    staPwd.Secret = true;
    staPwd.WriteWhen = [this, sta, notTls] { return sta() && notTls() && !chkShowPwd->isChecked(); };

    std::vector<std::pair<std::string, std::string>> roam;
    for (int v = -30; v >= -90; v -= 5) roam.emplace_back(std::to_string(v & 0xFF), std::to_string(v));
    KeyItem& roaming = add("cmbWifiSTA_RoamTrigger", 151, KeyWire::U8, ValueCaptionConverter(roam, KeyMissing::Skip));
    roaming.ReadWhen = [this] { return roamingRow_; };
    roaming.WriteWhen = [this, sta] { return roamingRow_ && sta(); };

    KeyItem& apName = add("txtWifiAP_WifiName", 122, KeyWire::Text, TrimmedTextConverter());
    apName.WriteWhen = ap;
    // AP password needed: "Lang_NeededY" is 2 on the GT models and 3 on the others; anything else 0.
    KeyConverter needed;
    needed.Encode = [this](const KeyField& f) {
        return KeyEncode::Number(apPwdNeededSettable_ && f.Text == Text("Lang_NeededY") ? (gt_ ? 2 : 3) : 0);
    };
    needed.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Number == (gt_ ? 2 : 3)) return KeyField{Text("Lang_NeededY"), -1};
        if (v.Number == 0) return KeyField{Text("Lang_NeededN"), -1};
        return std::nullopt;
    };
    KeyItem& apNeeded = add("cmbWifiAP_PwdNeeded", 121, KeyWire::U8, needed);
    apNeeded.ReadWhen = [this] { return apPwdNeededSettable_; };
    apNeeded.WriteWhen = ap;
    KeyItem& apIp = add("edtWifiAP_Ip", 128, KeyWire::Bytes, AddressConverter(ipPlain_, badIp));
    apIp.WriteWhen = ap;
    KeyItem& apAuth = add("cmbWifiApWifiAuth", 121, KeyWire::U8, OptionListConverter(apAuth_, KeyMissing::Skip));
    apAuth.ReadWhen = [this] { return apAuthSettable_; };
    apAuth.WriteWhen = [this, ap] { return apAuthSettable_ && ap(); };
    KeyItem& apPwd = add("edtWifiAP_Pwd", 123, KeyWire::Text, TrimmedTextConverter());
    apPwd.Secret = true;
    apPwd.WriteWhen = [this, ap] {
        if (!ap()) return false;
        if (apPwdNeededSettable_ && Str(cmbWifiAP_PwdNeeded) == Text("Lang_NeededY")) return true;
        return apAuthSettable_ && cmbWifiApWifiAuth->currentIndex() >= 0 &&
               Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_);
    };

    // The module's MAC address: 8 bytes, the first six shown.
    KeyConverter mac;
    mac.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Raw.size() < 6) return std::nullopt;
        static const char hex[] = "0123456789ABCDEF";
        std::string s;
        for (size_t i = 0; i < 6; ++i) {
            if (i) s += ':';
            s += hex[v.Raw[i] >> 4];
            s += hex[v.Raw[i] & 15];
        }
        return KeyField{s, -1};
    };
    KeyItem& macKey = add("txtWifiMac", 113, KeyWire::Bytes, mac);
    macKey.Length = 8;
    macKey.Written = false;
    macKey.ReadWhen = [this] { return macRow_; };
    return t;
}

std::vector<const KeyItem*> TfrmWifiSetting_Mobile_2::Order(
    const std::vector<std::pair<const char*, uint16_t>>& rows) const {
    std::vector<const KeyItem*> out;
    for (const auto& [control, id] : rows)
        if (const KeyItem* k = Item(control, id)) out.push_back(k);
    return out;
}

void TfrmWifiSetting_Mobile_2::FormShow() {
    ReadWifiSettings();
    TKeyParaFrame::FormShow();
}

void TfrmWifiSetting_Mobile_2::btnReadClick() { ReadWifiSettings(); }

void TfrmWifiSetting_Mobile_2::ReadWifiSettings() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        const auto items = Order({{"cmbWifiState", 120}, {"txtWifiSTA_WifiName", 124}, {"cmdType", 159},
                                  {"cmbWifiSTA_DHCP", 130}, {"edtDNS", 158}, {"edtWifiSTA_Ip", 129},
                                  {"edtWifiSTA_SubMask", 134}, {"edtWifiSTA_DefGateway", 133},
                                  {"cmbWifiStaWifiAuth", 121}, {"edtWifiSTA_Pwd", 125},
                                  {"cmbWifiSTA_RoamTrigger", 151}, {"txtWifiAP_WifiName", 122},
                                  {"chkShowPwd", 121}, {"cmbWifiAP_PwdNeeded", 121}, {"edtWifiAP_Ip", 128},
                                  {"cmbWifiApWifiAuth", 121}, {"edtWifiAP_Pwd", 123}, {"txtWifiMac", 113},
                                  {"editPort", 136}});
        ReadKeys(port, items, [this](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
            if (k.Id == 120 && got) {
                const int64_t code = r.Value.Number;
                if (code == StaCode()) cmbWifiMode->setCurrentIndex(0);
                else if (code == ApCode()) cmbWifiMode->setCurrentIndex(1);
                cmbWifiStateChange();
            }
            if (k.Id == 159 && outcome == KeyItemOutcome::Failed) cmdType->setCurrentIndex(0);
            if (k.Id == 128 && outcome == KeyItemOutcome::Failed) ShowErrorBox(ctx_, ctx_.Lang_Err_ReadData);
            return true;
        });
        if (versionRow_) {
            std::string version;
            if (dev->OpenPort()) {
                dev->GetVal("wifi_version", version);
                dev->ClosePort();
            }
            txtWifiProgramVer->setText(Q(version));
        }
    } catch (const std::exception& e) {
        if (TDevNewPrt* d = DevPrtOf(ctx_)) d->ClosePort();
        ShowInfoBox(ctx_, Text("Lang_Word_BreakDown") + " " + e.what() + " (ERRNO:20190927_095201)");
    }
}

bool TfrmWifiSetting_Mobile_2::NeedsPassword(bool apMode) const {
    if (apMode)
        return (!apPwdNeededSettable_ || Str(cmbWifiAP_PwdNeeded) != Text("Lang_NeededN")) &&
               (!apAuthSettable_ || Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_));
    return !(staAuthSettable_ && Str(cmbWifiStaWifiAuth) == GetStaAuthMode0Caption(ctx_));
}

bool TfrmWifiSetting_Mobile_2::ValidateWifiInput() {
    const std::string space = Text("Lang_Word_Space");
    auto fail = [this, &space](QWidget* focus, const std::string& first, const std::string& second) {
        if (focus) focus->setFocus();
        ShowInfoBox(ctx_, second.empty() ? first : first + space + second);
        return false;
    };
    auto pick = [this](const char* key) { return Text(key); };
    auto listed = [](QComboBox* c) { return c->currentIndex() >= 0 && c->findText(c->currentText()) >= 0; };
    if (!listed(cmbWifiState)) return fail(cmbWifiState, pick("Lang_PSelect"), pick("Lang_WifiState"));
    if (!StateOn()) return true;
    if (!listed(cmbWifiMode)) return fail(cmbWifiMode, pick("Lang_PSelect"), pick("Lang_WifiMode"));
    const std::string authMissing = ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010014_11", "{0}")), "{0}",
                                                     Text("Lang_All_00210187_11"));
    auto pwdCheck = [&](QLineEdit* e, int min) {
        const std::string pwd = Trimmed(e);
        if (pwd.empty()) return fail(e, pick("Lang_PInput"), pick("Lang_Word_Pwd"));
        const size_t n = Utf8ToCodePoints(pwd).size();
        if (n < static_cast<size_t>(min) || n > 20) {
            std::string m = LangText(ctx_, LangKey("Lang_All_00010021_11", "{0}", "{1}", "{2}"));
            m = ReplaceTextFirst(m, "{0}", Text("Lang_All_00010018_11"));
            m = ReplaceTextFirst(m, "{1}", std::to_string(min));
            m = ReplaceTextFirst(m, "{2}", "20");
            return fail(e, m, {});
        }
        return true;
    };
    if (!StaMode()) {
        if (Trimmed(txtWifiAP_WifiName).empty())
            return fail(txtWifiAP_WifiName, pick("Lang_PInput"), pick("Lang_WifiName"));
        if (apPwdNeededSettable_ && !listed(cmbWifiAP_PwdNeeded))
            return fail(cmbWifiAP_PwdNeeded, pick("Lang_PSelect"), pick("Lang_PwdNeeded"));
        if (!ctx_.GlobalVar->IsValidIp(Trimmed(edtWifiAP_Ip)))
            return fail(edtWifiAP_Ip, pick("Lang_Word_InvalidIP") + pick("Lang_Word_Exclamation"), {});
        if (apAuthSettable_ && !listed(cmbWifiApWifiAuth)) return fail(cmbWifiApWifiAuth, authMissing, {});
        if (NeedsPassword(true) && !pwdCheck(edtWifiAP_Pwd, ApPwdMinLength(ctx_, 1))) return false;
        return true;
    }
    if (Trimmed(txtWifiSTA_WifiName).empty())
        return fail(txtWifiSTA_WifiName, pick("Lang_PInput"), pick("Lang_WifiName"));
    if (dhcpSettable_ && !listed(cmbWifiSTA_DHCP))
        return fail(cmbWifiSTA_DHCP, pick("Lang_PSelect"), pick("Lang_WifiDHCP"));
    if (DhcpOff()) {
        uint8_t b[4];
        if (staIpSettable_ && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_Ip), b))
            return fail(edtWifiSTA_Ip, pick("Lang_Word_InvalidIP") + pick("Lang_Word_Exclamation"), {});
        if (staAuthSettable_ && !listed(cmbWifiStaWifiAuth)) return fail(cmbWifiStaWifiAuth, authMissing, {});
        if (NeedsPassword(false) && !chkShowPwd->isChecked() && !pwdCheck(edtWifiSTA_Pwd, StaPwdMinLength(ctx_, 1)))
            return false;
    }
    if (roamingRow_ && cmbWifiSTA_RoamTrigger->currentIndex() < 0)
        return fail(cmbWifiSTA_RoamTrigger,
                    ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010014_11", "{0}")), "{0}",
                                     lblWifiSTA_RoamTrigger->text().toStdString()),
                    {});
    return true;
}

void TfrmWifiSetting_Mobile_2::btnWriteClick() {
    if (!ValidateWifiInput()) return;
    // Every key of the write is converted and checked before the first one goes out (a port or
    // DNS text that is not a number would otherwise stop the write half-way).
    const auto items = Order({{"cmbWifiState", 120}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                              {"edtWifiAP_Ip", 128}, {"cmbWifiApWifiAuth", 121}, {"edtWifiAP_Pwd", 123},
                              {"txtWifiSTA_WifiName", 124}, {"editPort", 136}, {"cmdType", 159},
                              {"cmbWifiSTA_DHCP", 130}, {"edtDNS", 158}, {"edtWifiSTA_Ip", 129},
                              {"edtWifiSTA_SubMask", 134}, {"edtWifiSTA_DefGateway", 133},
                              {"cmbWifiStaWifiAuth", 121}, {"chkShowPwd", 121}, {"edtWifiSTA_Pwd", 125},
                              {"cmbWifiSTA_RoamTrigger", 151}});
    std::vector<KeyWriteStep> steps;
    if (!CheckKeys(items, steps)) return;
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    try {
        DevNewPrtKeyPort port(ctx_, *dev, area_);
        KeyWriteRules rules;
        rules.Unlock = ctx_.CapRfidFactoryOnly && ctx_.ZorvVar->IsFactoryMode();
        rules.Save = ctx_.CapRfidExtra || saveModel_;
        rules.StatusAfterSave = ctx_.CapRfidExtra && ctx_.RfidModelSelB == 2;
        rules.PauseMs = 0;
        rules.AfterStep = [this](const KeyWriteStep& step) {
            if (step.Item->Id == 159 && step.Value.Number > 0 && OpenCertificateWindow)
                OpenCertificateWindow(static_cast<int>(step.Value.Number));
        };
        const KeyWriteResult r = WriteKeys(port, steps, rules, false);
        if (r.What == KeyWriteResult::Kind::NotOpened) return;
        if (r.ok()) ShowInfoBox(ctx_, ctx_.Lang_ParaSet_OK + "\r\n" + Text("msgSRP"));
        else ShowInfoBox(ctx_, FailText(r));
    } catch (const std::exception& e) {
        if (TDevNewPrt* d = DevPrtOf(ctx_)) d->ClosePort();
        ShowInfoBox(ctx_, Text("Lang_Word_BreakDown") + " " + e.what() + " (ERRNO:20190929_090401)");
    }
}

void TfrmWifiSetting_Mobile_2::btnWifiRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    std::string list;
    if (dev->Port && dev->Port->PrinterCmdSet == ctx_.ConstVar->ProtocolTypeEsc &&
        ctx_.ZorvVar->IsFeatureSupported(FTNNo_WifiSet_0_RestoreFEsc, list)) {
        ShowInfoBox(ctx_, Text("Lang_RestoreFNEsc"));
        return;
    }
    try {
        if (!dev->OpenPort()) return;
        SetBusy(true);
        dev->SendDo("factory_default");
        WaitTicksProcessing(ctx_, ctx_.Timing.WifiFactoryResetSettleMs);
        dev->SendDo("reset_printer");
        dev->ClosePort();
        SetBusy(false);
    } catch (const std::exception& e) {
        dev->ClosePort();
        SetBusy(false);
        ShowInfoBox(ctx_, Text("Lang_Word_BreakDown") + " " + e.what() + " (ERRNO:20190929_090401)");
    }
}

void TfrmWifiSetting_Mobile_2::cmbWifiStateChange() {
    const bool on = StateOn();
    lblWifiMode->setVisible(on);
    cmbWifiMode->setVisible(on);
    PagecA->setVisible(on && cmbWifiMode->currentIndex() >= 0);
    if (on) cmbWifiModeChange();
}

void TfrmWifiSetting_Mobile_2::cmbWifiModeChange() {
    if (cmbWifiMode->currentIndex() < 0) return;
    const bool staMode = StaMode();
    PagecA->setTabVisible(0, staMode);
    PagecA->setTabVisible(1, !staMode);
    PagecA->setCurrentIndex(staMode ? 0 : 1);
    PagecA->setVisible(StateOn());
    cmbWifiSTA_DHCPChange();
}

void TfrmWifiSetting_Mobile_2::cmbWifiSTA_DHCPChange() {
    const bool off = DhcpOff();
    if (staIpSettable_) {
        if (off) SetEditWritable(edtWifiSTA_Ip);
        else SetEditReadOnly(edtWifiSTA_Ip);
    }
    for (QWidget* w : {static_cast<QWidget*>(lblWifiSTA_SubMask), static_cast<QWidget*>(edtWifiSTA_SubMask),
                       static_cast<QWidget*>(txtTip1_WifiSTA_DefGateway), static_cast<QWidget*>(edtWifiSTA_DefGateway)})
        w->setVisible(off);
    lblDNS->setVisible(off && dnsRow_);
    edtDNS->setVisible(off && dnsRow_);
    if (ctx_.CapWifiListE) {
        if (off) SetEditWritable(edtWifiSTA_DefGateway);
        else SetEditReadOnly(edtWifiSTA_DefGateway);
    }
}

void TfrmWifiSetting_Mobile_2::cmbWifiAP_PwdNeededChange() {
    const bool needed = Str(cmbWifiAP_PwdNeeded) == Text("Lang_NeededY");
    lblWifiAP_Pwd->setVisible(needed);
    edtWifiAP_Pwd->setVisible(needed);
    chkShowPwdAPAbout->setVisible(needed);
}

void TfrmWifiSetting_Mobile_2::chkShowPwdClick() {
    if (chkShowPwd->isChecked()) {
        edtWifiSTA_Pwd->setEnabled(false);
        SetEditReadOnly(edtWifiSTA_Pwd);
    } else {
        edtWifiSTA_Pwd->setEnabled(true);
        SetEditWritable(edtWifiSTA_Pwd);
    }
}

void TfrmWifiSetting_Mobile_2::chkShowPwdAPAboutClick() {
    edtWifiAP_Pwd->setEchoMode(chkShowPwdAPAbout->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
}

void TfrmWifiSetting_Mobile_2::CheckValue() {
    const std::string t = Trimmed(editPort);
    long n = 0;
    if (t.empty()) editPort->setText("0");
    else if (WholeNumber(t, n) && n > 65535) editPort->setText("65535");
    else if (WholeNumber(t, n) && n < 0) editPort->setText("0");
}
