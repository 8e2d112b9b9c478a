/*
 * Lets the user read, scan for and write a printer's Wi-Fi settings, held in numbered keys, with
 * the model deciding the byte order of addresses, the mode codes and which rows can be set. The
 * constructor derives those flags first, and the form, the hints and the key table are then built
 * from them. Reads and writes run through the key port; the network scan and the module version
 * use plain commands through OnOpenPort. Scan results live in scanned_, in step with the items of
 * the name combo, and decide which name bytes and which authentication go out. A write passes
 * ValidateWifiInput and CheckKeys before the port is opened.
 */
#include "ui/wireless/frm_wifi_setting_mobile_4_qv_r671.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <exception>
#include <span>

#include "comm/dev_new_prt.h"
#include "comm/key_ports.h"
#include "comm/port_objects.h"
#include "comm/printer_cmd.h"
#include "core/catalog.h"
#include "core/codec.h"
#include "core/config_reader.h"
#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/language.h"
#include "core/msgbox_routines.h"
#include "core/option_lists.h"
#include "core/value_tables.h"
#include "core/zorvvar.h"
#include "ui/common/combo_utils.h"
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/common/qt_text.h"
#include "ui/wireless/wifi_key_rows.h"

namespace {


}  // namespace

// All flags must be set before the calls below: BuildForm uses test_, LoadUiTexts locks rows by
// the settable flags, and KeyTable fixes the address byte order when it runs, so a later change of
// ipPlain_ would have no effect.
TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671(Context& ctx)
    : TWifiKeyWindow(ctx, "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671") {
    const std::string& model = ctx_.CurPrinterModel;
    swapped_ = IsModelInList(model, ctx_.WifiSwapModeModels);
    ipPlain_ = IsModelInList(model, ctx_.WifiAddrPlainModels);
    gatewayPlain_ = IsModelInList(model, ctx_.WifiAddrPlainModels2);
    test_ = ctx_.DeveloperMode || ctx_.SwitchProgrammer;
    dhcpSettable_ = !ctx_.CapWifiListC;
    // The capability values are not plain booleans: the address and the password-needed choice can
    // be set unless the value is 4, while the two authentication rows can be set only when it is
    // 1. A value of 0 thus leaves the first pair open and the second pair locked.
    staIpSettable_ = ctx_.ModelCap_0103130002 != 4;
    staAuthSettable_ = ctx_.ModelCap_0103160002 == 1;
    apPwdNeededSettable_ = ctx_.ModelCap_0103230002 != 4;
    apAuthSettable_ = ctx_.ModelCap_0103250002 == 1;
    // These limits live in the shared context and not in the window, so they stay set after the
    // window has closed, until something else writes them.
    ctx_.WifiLimit1Value = ctx_.WifiLimit2Value = 31;
    ctx_.WifiLimit1Override = ctx_.WifiLimit2Override = 1;

    BuildForm();
    LoadUiTexts();
    ApplyHints();
    BindKeys(KeyTable());
    using W = TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671;
    // Connected only after LoadUiTexts, so filling and clearing the combos there runs none of
    // these handlers.
    connect(btnWifiSTA_WifiName_Scan, &QPushButton::clicked, this, &W::btnWifiSTA_WifiName_ScanClick);
    connect(btnGetWifiProgramVer, &QPushButton::clicked, this, &W::btnGetWifiProgramVerClick);
    connect(tmCloseForm, &QTimer::timeout, this, &W::tmCloseFormTimer);
    // This signal follows typing as well as picking. Together with the index signal below, one
    // pick can run the handler twice, so the handler must bear being repeated.
    connect(cmbWifiSTA_WifiName, &QComboBox::currentTextChanged, this, &W::cmbWifiSTA_WifiNameChange);
    // Two names that show alike: picking the other changes the item, not the text.
    connect(cmbWifiSTA_WifiName, &QComboBox::currentIndexChanged, this, &W::cmbWifiSTA_WifiNameChange);
    connect(cmbWifiStaWifiAuth, &QComboBox::currentIndexChanged, this, &W::UpdateStaPwdVisibility);
    connect(cmbWifiApWifiAuth, &QComboBox::currentIndexChanged, this, &W::UpdateApPwdVisibility);
    WireWifiWindow({btnWifiSTA_WifiName_Scan, btnGetWifiProgramVer});
}

// Creates all rows for every model, including those the model cannot set; LoadUiTexts locks them
// afterwards. That way KeyTable and the handlers can use each control without asking whether it
// exists.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::BuildForm() {
    QVBoxLayout* top = BuildWifiHead();

    QGridLayout* s = OpenStaPage();
    lblWifiSTA_WifiName = Make<QLabel>(TabsSTA, "lblWifiSTA_WifiName", {});
    cmbWifiSTA_WifiName = Make<QComboBox>(TabsSTA, "cmbWifiSTA_WifiName", {});
    cmbWifiSTA_WifiName->setEditable(true);
    // Enter in an editable combo would otherwise add the typed name as a new item. The item
    // positions would then no longer match the entries of scanned_, which ChosenScan looks up by
    // the current index.
    cmbWifiSTA_WifiName->setInsertPolicy(QComboBox::NoInsert);
    btnWifiSTA_WifiName_Scan = Make<QPushButton>(TabsSTA, "btnWifiSTA_WifiName_Scan", {});
    AddRow(s, lblWifiSTA_WifiName, cmbWifiSTA_WifiName, btnWifiSTA_WifiName_Scan);
    AddStaDhcpRows(s, &txtSpt_WifiStaWifiDhcp, &txtSpt_WifiStaWifiIpAddr);
    AddStaPasswordRows(s);
    CloseTabPage(TabsSTA, "STA");

    QGridLayout* a = OpenApPage();
    AddApNameRow(a);
    AddApIpRow(a);
    // The hint is made before its row because MakeRow takes the pointer by value and places it
    // beside the field.
    txtSpt_WifiApWifiAuth = MakeHint(TabsAP, "txtSpt_WifiApWifiAuth");
    cmbWifiApWifiAuth = MakeRow<QComboBox>(a, lblWifiApWifiAuth, "lblWifiApWifiAuth", "cmbWifiApWifiAuth",
                                           txtSpt_WifiApWifiAuth);
    AddApPasswordRows(a);
    CloseTabPage(TabsAP, "AP");

    // The developer tabs.
    QGridLayout* s2 = OpenTabPage(tabsSTA_2, "tabsSTA_2");
    txtTip_WifiSTA_DefGateway = MakeHint(tabsSTA_2, "txtTip_WifiSTA_DefGateway");
    edtWifiSTA_DefGateway = MakeRow<QLineEdit>(s2, txtTip1_WifiSTA_DefGateway, "txtTip1_WifiSTA_DefGateway",
                                               "edtWifiSTA_DefGateway", txtTip_WifiSTA_DefGateway);
    txtSpt_WifiStaWifiAuth = MakeHint(tabsSTA_2, "txtSpt_WifiStaWifiAuth");
    cmbWifiStaWifiAuth = MakeRow<QComboBox>(s2, lblWifiStaWifiAuth, "lblWifiStaWifiAuth", "cmbWifiStaWifiAuth",
                                            txtSpt_WifiStaWifiAuth);
    chkR_WifiStaWifiAuth = Make<QCheckBox>(tabsSTA_2, "chkR_WifiStaWifiAuth", {});
    chkW_WifiStaWifiAuth = Make<QCheckBox>(tabsSTA_2, "chkW_WifiStaWifiAuth", {});
    AddRow(s2, chkR_WifiStaWifiAuth, chkW_WifiStaWifiAuth);
    CloseTabPage(tabsSTA_2, "TEST-STA");
    AddApPwdNeededRow(OpenTabPage(tabsAP_2, "tabsAP_2"), &txtSpt_WifiApWifiNeedPwd);
    CloseTabPage(tabsAP_2, "TEST-AP");
    tabsOtherA = Make<QWidget>(PagecA, "tabsOtherA", {});
    PagecA->addTab(tabsOtherA, "OtherA");
    // The developer tabs are hidden, not left out. Their controls stay alive, and the key table
    // still uses them: the gateway, the STA authentication and the password-needed choice sit on
    // these pages.
    for (QWidget* t : {tabsSTA_2, tabsAP_2, tabsOtherA}) PagecA->setTabVisible(PagecA->indexOf(t), test_);
    top->addWidget(PagecA);

    pnlWifiRestoreFactorySettingOrOther = Make<QWidget>(this, "pnlWifiRestoreFactorySettingOrOther", {});
    auto* b = new QGridLayout(pnlWifiRestoreFactorySettingOrOther);
    txtSpt_WifiMac = MakeHint(pnlWifiRestoreFactorySettingOrOther, "txtSpt_WifiMac");
    txtWifiMac = MakeRow<QLineEdit>(b, lblWifiMac, "lblWifiMac", "txtWifiMac", txtSpt_WifiMac);
    txtSpt_WifiProgramVer = MakeHint(pnlWifiRestoreFactorySettingOrOther, "txtSpt_WifiProgramVer");
    txtWifiProgramVer = MakeRow<QLineEdit>(b, txtlbl_WifiProgramVer, "txtlbl_WifiProgramVer", "txtWifiProgramVer",
                                           txtSpt_WifiProgramVer);
    btnGetWifiProgramVer = Make<QPushButton>(pnlWifiRestoreFactorySettingOrOther, "btnGetWifiProgramVer", {});
    // rowCount() - 1 is the last row, that of the version field just added, so this must stay
    // directly after that MakeRow. The restore button below uses rowCount() itself and so opens a
    // new row.
    b->addWidget(btnGetWifiProgramVer, b->rowCount() - 1, 3);
    MakeRestoreButton(pnlWifiRestoreFactorySettingOrOther);
    b->addWidget(btnWifiRestoreFactorySetting, b->rowCount(), 0, 1, 2);
    top->addWidget(pnlWifiRestoreFactorySettingOrOther);

    auto* buttons = new QHBoxLayout;
    MakeActionButtons(this);
    buttons->addWidget(btnOpenWifi);
    buttons->addWidget(btnCloseWifi);
    buttons->addWidget(btnRead, 1);
    buttons->addWidget(btnWrite, 1);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    tmCloseForm = new QTimer(this);
    tmCloseForm->setObjectName("tmCloseForm");
    tmCloseForm->setInterval(100);
    // A single shot, started by FormShow for a wrong model: the window closes from the event loop
    // a tenth of a second later, and not in the middle of being shown.
    tmCloseForm->setSingleShot(true);

    // This limits typed characters, while the key has a limit in bytes. Twenty characters of three
    // UTF-8 bytes each make 60 bytes, so the byte length is checked separately in
    // ValidateWifiInput and in the key's converter.
    LimitTypedLength(cmbWifiSTA_WifiName->lineEdit(), StaSsidMaxLength(ctx_, 31));
    LimitTypedLength(txtWifiAP_WifiName, ApSsidMaxLength(ctx_, 31));
    SetKeyFilter(edtWifiSTA_DefGateway, IsDecimalKey);
    for (QLineEdit* e : {edtWifiSTA_Ip, txtSpt_WifiStaWifiDhcp, txtSpt_WifiStaWifiIpAddr, txtTip_WifiSTA_DefGateway,
                         txtSpt_WifiStaWifiAuth, txtSpt_WifiApWifiNeedPwd, txtSpt_WifiApWifiAuth, txtSpt_WifiMac,
                         txtSpt_WifiProgramVer})
        SetKeyFilter(e, IsDecimalKey);
    SetEditReadOnly(txtWifiMac);
    SetEditReadOnly(txtWifiProgramVer);
    // The hint column lies outside the window but in developer mode and with -SwitchProgrammer.
    for (QLineEdit* h : {txtSpt_WifiStaWifiDhcp, txtSpt_WifiStaWifiIpAddr, txtTip_WifiSTA_DefGateway,
                         txtSpt_WifiStaWifiAuth, txtSpt_WifiApWifiNeedPwd, txtSpt_WifiApWifiAuth, txtSpt_WifiMac,
                         txtSpt_WifiProgramVer}) {
        h->setVisible(test_);
        SetEditReadOnly(h);
        h->setMinimumWidth(260);
    }
}

// Fills first and locks last. The order is needed because the lock empties a combo, and a list
// filled after it would offer choices the model does not take.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::LoadUiTexts() {
    const std::string colon2 = LangText(ctx_, "Lang_All_00010002_11");
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    const std::string sta = LangText(ctx_, "Lang_WifiModeCaptionSTA"), ap = LangText(ctx_, "Lang_WifiModeCaptionAP");
    // The mode captions are tied to the codes of this model. ReadWifiSettings and the item for key
    // 120 use the same StaCode and ApCode pair, and all three must agree or a read would select
    // the other mode.
    LoadWifiTexts(StaCode(), ApCode());
    PagecA->setTabText(PagecA->indexOf(tabsSTA_2), Q("TEST-" + sta));
    PagecA->setTabText(PagecA->indexOf(tabsAP_2), Q("TEST-" + ap));
    set(btnWifiSTA_WifiName_Scan, LangText(ctx_, "Lang_All_00210128_99"));
    set(txtTip1_WifiSTA_DefGateway, LangText(ctx_, "Lang_Pos_00010081_11"));
    set(lblWifiStaWifiAuth, LangText(ctx_, "Lang_All_00210187_11"));
    set(lblWifiApWifiAuth, LangText(ctx_, "Lang_All_00210129_13") +
                               (ctx_.DeveloperMode ? " " + LangText(ctx_, "Lang_All_00210187_11") : std::string()));
    set(chkR_WifiStaWifiAuth, "R");
    set(chkW_WifiStaWifiAuth, "W");
    set(chkShowPwd, LangText(ctx_, "Lang_ShowPwd"));
    set(lblWifiAP_PwdNeeded, LangText(ctx_, "Lang_PwdNeeded"));
    set(lblWifiMac, LangText(ctx_, "Lang_All_00210233_12") + colon2);
    set(txtlbl_WifiProgramVer, LangText(ctx_, "Lang_All_00210179_13") + colon2);
    set(btnGetWifiProgramVer, LangText(ctx_, "Lang_Word_Read"));
    set(btnWifiRestoreFactorySetting, LangText(ctx_, "Lang_Word_RestoreFactorySet"));

    // The rows are name=value pairs: the name is the number that goes into key 121, the value is
    // the caption the combo shows. The vectors are kept as members because conversions look them
    // up in both directions later.
    FillStaAuthModeList(ctx_, &staAuth_);
    FillApAuthModeList(ctx_, &apAuth_);
    FillComboValues(cmbWifiStaWifiAuth, &staAuth_);
    FillComboValues(cmbWifiApWifiAuth, &apAuth_);
    UnselectCombos();
    // An emptied combo gives an empty caption, so code that reads it must ask the settable flag
    // first, as ValidateWifiInput does before it compares captions.
    auto off = [](QComboBox* c) {
        c->clear();
        c->setEnabled(false);
    };
    if (!dhcpSettable_) off(cmbWifiSTA_DHCP);
    if (!staAuthSettable_) off(cmbWifiStaWifiAuth);
    if (!apPwdNeededSettable_) off(cmbWifiAP_PwdNeeded);
    if (!apAuthSettable_) off(cmbWifiApWifiAuth);
    if (!staIpSettable_) {
        edtWifiSTA_Ip->clear();
        SetEditReadOnly(edtWifiSTA_Ip);
    }
    // Stays locked for good without this capability: cmbWifiSTA_DHCPChange changes the read-only
    // state only when CapWifiListE is set.
    if (!ctx_.CapWifiListE) SetEditReadOnly(edtWifiSTA_DefGateway);
    // The STA authentication is read and written only as far as the two developer boxes let it.
    chkR_WifiStaWifiAuth->setChecked(staAuthSettable_);
    chkW_WifiStaWifiAuth->setChecked(staAuthSettable_);
    chkR_WifiStaWifiAuth->setEnabled(staAuthSettable_);
    chkW_WifiStaWifiAuth->setEnabled(staAuthSettable_);
    if (IsModelInList(ctx_.CurPrinterModel, ctx_.WifiShowStaPwdModels)) chkShowPwd->setChecked(true);
    if (IsModelInList(ctx_.CurPrinterModel, ctx_.WifiShowApPwdModels)) chkShowPwdAPAbout->setChecked(true);
}

// Fills the hint column from the flags the constructor set. It runs once, so the hints tell what
// the model supports and do not follow what the user picks.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::ApplyHints() {
    const std::string yes = LangText(ctx_, "Lang_Pos_00010004_11"), no = LangText(ctx_, "Lang_Pos_00010003_11");
    const std::string colon2 = LangText(ctx_, "Lang_All_00010002_11");
    auto support = [&](QLineEdit* h, bool settable) { h->setText(Q(settable ? yes : no)); };
    support(txtSpt_WifiStaWifiDhcp, dhcpSettable_);
    support(txtSpt_WifiStaWifiIpAddr, staIpSettable_);
    support(txtTip_WifiSTA_DefGateway, ctx_.CapWifiListE);
    support(txtSpt_WifiApWifiNeedPwd, apPwdNeededSettable_);
    // Starts from the field's own palette and changes just the text colour, so the other colours
    // of the style are kept.
    QPalette p = txtSpt_WifiStaWifiDhcp->palette();
    p.setColor(QPalette::Text, dhcpSettable_ ? ColorTextEnabled() : ColorTextDisabled());
    txtSpt_WifiStaWifiDhcp->setPalette(p);
    txtSpt_WifiMac->clear();
    txtSpt_WifiProgramVer->setText(
        Q((test_ ? LangText(ctx_, "Lang_All_00210179_13") + colon2 : std::string()) + yes));
    // Puts the caption of authentication mode 0 into the language text and wraps it in brackets.
    // Test mode adds the row's name inside them; developer mode adds a second bracket behind, with
    // yes or no for whether the row can be set.
    auto auth = [&](bool settable, const std::string& mode0) {
        std::string t = "(";
        if (test_) t += LangText(ctx_, "Lang_All_00210187_11") + colon2;
        t += ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210187_12", "{0}")), "{0}", mode0) + ")";
        if (ctx_.DeveloperMode) t += " (" + (settable ? yes : no) + ")";
        return t;
    };
    txtSpt_WifiStaWifiAuth->setText(Q(auth(staAuthSettable_, GetStaAuthMode0Caption(ctx_))));
    txtSpt_WifiApWifiAuth->setText(Q(auth(apAuthSettable_, GetApAuthMode0Caption(ctx_))));
}

// The STA SSID as typed: the field's text (UTF-8) without the blanks around it.
std::string TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::StaSsid() const {
    return TrimText(cmbWifiSTA_WifiName->currentText().toStdString());
}

// The scanned entry the SSID list shows: the item picked, while its text stands unchanged, or
// the first entry of the name typed; nullptr for a name no scan listed.
const TObj_Ult_WifiA* TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::ChosenScan() const {
    // The entry belongs to the scan list, which the next successful scan clears, so callers ask
    // again each time instead of keeping the pointer.
    return scanned_.ScannedAt(cmbWifiSTA_WifiName->currentIndex(), cmbWifiSTA_WifiName->currentText().toStdString());
}

// The STA SSID as it goes out: a scanned name's own bytes, else the typed text as UTF-8.
std::string TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::StaSsidBytes() const {
    // The shown text may not lead back to the bytes the network sent. A name broadcast with é as
    // the single byte E9 would go out as C3 A9 if the text were sent as UTF-8, and the printer
    // would look for another network.
    if (const TObj_Ult_WifiA* scanned = ChosenScan()) return scanned->SsidBytes;
    return StaSsid();
}

// Asks for more than a listed name: an entry without an authentication value counts as not scanned
// here, although StaSsidBytes still uses its bytes. A true result also means that ChosenScan is
// not null, which the two methods below rely on.
bool TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::IsScannedSsid() const {
    const TObj_Ult_WifiA* scanned = ChosenScan();
    return scanned && !scanned->Auth.empty();
}

// Shows the reported authentication of the chosen network in the combo. A typed name, or a
// reported value with no row in staAuth_, leaves the selection as it was.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::SelectScannedAuth() {
    if (!IsScannedSsid()) return;
    std::string caption;
    if (FindValueByName(ChosenScan()->Auth, &staAuth_, caption)) SelectComboTextFound(cmbWifiStaWifiAuth, caption);
}

// The scan's value goes before the combo, so picking another caption does not change it for a
// scanned network. If the combo's caption has no row, the name stays empty.
std::string TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::GetStaAuthValue() const {
    if (IsScannedSsid()) return ChosenScan()->Auth;
    std::string name;
    FindNameByValue(Str(cmbWifiStaWifiAuth), &staAuth_, name);
    return name;
}

// Builds the items but reads and writes nothing. The small helpers are copied into the stored
// functions because those run long after this method has returned; only add captures the local
// variables by reference, and it is not stored.
std::vector<KeyItem> TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::KeyTable() {
    std::vector<KeyItem> t;
    // With RfidModelSelA 2 each key's acknowledgement is read after it (a refusal ends the write);
    // a key that does not go out ends the write.
    const KeyAckMode ack = ctx_.RfidModelSelA == 2 ? KeyAckMode::AfterRefusal : KeyAckMode::None;
    auto add = [&](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), ack);
        // Lengths by wire format: text WifiTextKeyLength, an address 4, a number 1. An item that
        // differs, such as the MAC below, sets its own length afterwards through the reference,
        // which has to happen before the next add can move the vector's items.
        k.Length = wire == KeyWire::Text ? WifiTextKeyLength : wire == KeyWire::Bytes ? 4 : 1;
        k.SecondAck = false;
        k.StopReadOnFailed = true;
        return k;
    };
    auto sta = [this] { return StateOn() && StaMode(); };
    auto ap = [this] { return StateOn() && !StaMode(); };
    const std::string badIp = ctx_.ConstLangV->WordInvalidIP + ctx_.ConstLangV->WordExclamation;
    auto order = [](bool aFirst) { return aFirst ? IpByteOrder::AFirst : IpByteOrder::DFirst; };
    // From caption to number: with the row "3=X" the caption X gives 3. There is no result when no
    // row has the caption or the name in front is not a whole number.
    auto rowName = [](const std::vector<std::string>& rows, const std::string& caption) -> std::optional<int64_t> {
        std::string name;
        int64_t n = 0;
        if (!FindNameByValue(caption, &rows, name) || !KeyWholeNumber(name, n)) return std::nullopt;
        return n;
    };
    // The way back, from number to caption. A number without a row gives no field at all, so the
    // read does not show a made-up caption.
    auto rowCaption = [](const std::vector<std::string>& rows, const std::string& name) -> std::optional<KeyField> {
        std::string caption;
        if (!FindValueByName(name, &rows, caption)) return std::nullopt;
        return KeyField{caption, -1};
    };

    // Read only: the module MAC, 8 bytes of which the first six are shown.
    KeyConverter mac;
    mac.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{WifiMacText(v.Raw, 6), -1}; };
    KeyItem& macKey = add("txtWifiMac", 113, KeyWire::Bytes, mac);
    // Replaces the 4 bytes that add gives a Bytes key, which would cut off the last two octets of
    // the address shown.
    macKey.Length = 8;
    macKey.Written = false;

    add("cmbWifiState", 120, KeyWire::U8, WifiStateKeyConverter(ctx_, [this] { return StaMode(); }, StaCode(), ApCode()));

    // The STA SSID: a scanned name's bytes or the field's text as UTF-8, once; a name longer than
    // the key is refused.
    KeyConverter ssid;
    const std::string tooLong = LangText(ctx_, "msgWifiSsidUtf8Max32");
    // The field passed in is ignored, because the combo's text cannot carry the raw bytes of a
    // scanned name. ValidateWifiInput checks the same limit with the same message; the check here
    // still holds when the converter is called on its own.
    ssid.Encode = [this, tooLong](const KeyField&) {
        const std::string bytes = StaSsidBytes();
        if (bytes.size() > static_cast<size_t>(WifiTextKeyLength)) return KeyEncode::Error(tooLong);
        return KeyEncode::Text(bytes);
    };
    ssid.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    KeyItem& ssidKey = add("cmbWifiSTA_WifiName", 124, KeyWire::Text, ssid);
    ssidKey.Utf8 = true;
    ssidKey.WriteWhen = sta;

    KeyItem& dhcp = add("cmbWifiSTA_DHCP", 130, KeyWire::U8, WifiDhcpKeyConverter(ctx_));
    // A row the model cannot set is neither read nor written. The write also needs STA mode, while
    // the read does not, so the STA rows are filled even when the printer is in AP mode.
    dhcp.ReadWhen = [this] { return dhcpSettable_; };
    dhcp.WriteWhen = [this, sta] { return dhcpSettable_ && sta(); };
    KeyItem& ip = add("edtWifiSTA_Ip", 129, KeyWire::Bytes, IpAddressConverter(order(ipPlain_), badIp));
    ip.ReadWhen = [this] { return staIpSettable_; };
    // The address goes out only with DHCP off, as does the gateway below. With DHCP on, the
    // printer's old values in these keys are left alone.
    ip.WriteWhen = [this, sta] { return staIpSettable_ && sta() && DhcpOff(); };
    KeyItem& gateway =
        add("edtWifiSTA_DefGateway", 133, KeyWire::Bytes, IpAddressConverter(order(gatewayPlain_), badIp));
    gateway.ReadWhen = [this] { return ctx_.CapWifiListE; };
    gateway.WriteWhen = [this, sta] { return ctx_.CapWifiListE && sta() && DhcpOff(); };

    // The STA authentication: written only for a scanned SSID, as the scan reported it.
    KeyConverter staAuth;
    staAuth.Encode = [this](const KeyField&) {
        int64_t n = 0;
        if (!KeyWholeNumber(GetStaAuthValue(), n)) return KeyEncode::Skip();
        return KeyEncode::Number(n);
    };
    staAuth.Decode = [this, rowCaption](const KeyWireValue& v) { return rowCaption(staAuth_, std::to_string(v.Number)); };
    // Key 121 stands in the table three times, under three controls and with three converters. The
    // number alone therefore does not name an item, and the order lists give the control together
    // with the number.
    KeyItem& staAuthKey = add("cmbWifiStaWifiAuth", 121, KeyWire::U8, staAuth);
    staAuthKey.ReadWhen = [this] { return staAuthSettable_ && chkR_WifiStaWifiAuth->isChecked(); };
    // The combo has to show a known caption, yet the number that goes out is the scan's, by way of
    // GetStaAuthValue. A typed network name leaves the key unwritten.
    staAuthKey.WriteWhen = [this, sta, rowName] {
        return staAuthSettable_ && chkW_WifiStaWifiAuth->isChecked() && sta() && IsScannedSsid() &&
               rowName(staAuth_, Str(cmbWifiStaWifiAuth)).has_value();
    };
    KeyItem& staPwd = add("edtWifiSTA_Pwd", 125, KeyWire::Text, TrimmedTextConverter());
    staPwd.Secret = true;
    staPwd.WriteWhen = sta;

    // AP rows.
    add("txtWifiAP_WifiName", 122, KeyWire::Text, TrimmedTextConverter()).WriteWhen = ap;
    KeyConverter needed;
    needed.Encode = [this](const KeyField&) {
        return KeyEncode::Number(ApPwdNeededYes() ? ctx_.ConstVar->WifiApPwdNeededYes : ctx_.ConstVar->WifiApPwdNeededNo);
    };
    needed.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number == ctx_.ConstVar->WifiApPwdNeededYes ? ctx_.ConstLangV->NeededY
                                                                      : ctx_.ConstLangV->NeededN,
                        -1};
    };
    add("cmbWifiAP_PwdNeeded", 121, KeyWire::U8, needed).WriteWhen = ap;
    add("edtWifiAP_Ip", 128, KeyWire::Bytes, IpAddressConverter(order(ipPlain_), badIp)).WriteWhen = ap;
    KeyConverter apAuth;
    // Uses the text of the field it is given, unlike the STA converter, since an AP has no scan to
    // take the value from. An unknown caption skips the key and raises no error.
    apAuth.Encode = [this, rowName](const KeyField& f) {
        const std::optional<int64_t> n = rowName(apAuth_, f.Text);
        return n ? KeyEncode::Number(*n) : KeyEncode::Skip();
    };
    // Read back as mode 0 or mode 3.
    apAuth.Decode = [this, rowCaption](const KeyWireValue& v) {
        const bool mode0 = std::to_string(v.Number) == GetApAuthMode0Key();
        return rowCaption(apAuth_, mode0 ? GetApAuthMode0Key() : GetApAuthMode3Key());
    };
    KeyItem& apAuthKey = add("cmbWifiApWifiAuth", 121, KeyWire::U8, apAuth);
    apAuthKey.ReadWhen = [this] { return apAuthSettable_; };
    apAuthKey.WriteWhen = [this, ap] { return apAuthSettable_ && ap(); };
    KeyItem& apPwd = add("edtWifiAP_Pwd", 123, KeyWire::Text, TrimmedTextConverter());
    apPwd.Secret = true;
    // Either reason is enough: the password-needed choice, or an authentication other than mode 0.
    // The index test matters because an unselected combo has an empty text, which differs from the
    // mode 0 caption and would otherwise count as a protected mode.
    apPwd.WriteWhen = [this, ap] {
        return ap() && ((apPwdNeededSettable_ && ApPwdNeededYes()) ||
                        (apAuthSettable_ && cmbWifiApWifiAuth->currentIndex() >= 0 &&
                         Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_)));
    };
    return t;
}

// For any other model the window explains itself, starts the closing timer and returns before a
// key is read. For the right model the settings are read at once; developer mode asks first, so
// the window can be opened without touching the printer.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::FormShow() {
    if (ctx_.CurPrinterModelCopy != PrtName_QV_R671) {
        ShowInfoBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00210257_11", "{0}")), "{0}",
                                           std::string(PrtName_QV_R671)));
        tmCloseForm->start();
        return;
    }
    if (!ctx_.DeveloperMode || ConfirmOkCancel(ctx_, "Test - 读取参数吗？")) btnReadClick();
    TKeyParaFrame::FormShow();
}

void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::tmCloseFormTimer() {
    tmCloseForm->stop();
    close();
}

void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::btnReadClick() { ReadWifiSettings(); }

// Reads the keys of both modes in one go and picks up the module version on the way, while the
// port is open. The three items on key 121 each read and decode it for their own control.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::ReadWifiSettings() {
    const bool ran = OnKeyPort([this](TDevNewPrt& dev, DevNewPrtKeyPort& port) {
        const auto items =
            Order({{"txtWifiMac", 113}, {"cmbWifiState", 120}, {"cmbWifiSTA_WifiName", 124}, {"cmbWifiSTA_DHCP", 130},
                   {"edtWifiSTA_Ip", 129}, {"edtWifiSTA_DefGateway", 133}, {"cmbWifiStaWifiAuth", 121},
                   {"edtWifiSTA_Pwd", 125}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                   {"edtWifiAP_Ip", 128}, {"cmbWifiApWifiAuth", 121}, {"edtWifiAP_Pwd", 123}});
        const KeyReadReport r = ReadKeys(
            port, items,
            [this, &dev](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& v) {
                if (outcome != KeyItemOutcome::Shown) return true;
                // The version is not a key, so it is asked for by command right after the MAC. It
                // is fetched only when the MAC was shown; if that key could not be read, the
                // version field keeps its text.
                if (k.Id == 113) {
                    if (dev.Port) dev.Port->WifiCacheMac = txtWifiMac->text().toStdString();
                    std::string version;
                    dev.GetVal(std::string(PCmdVal_wifi_version), version);
                    if (dev.Port) dev.Port->WifiCacheVersion = version;
                    txtWifiProgramVer->setText(Q(version));
                }
                // One number feeds the mode combo and the two cached values. For a printer with
                // Wi-Fi off the number is 0, so the cached state and mode are both 0.
                if (k.Id == 120) {
                    SelectWifiModeOfCode(ctx_, cmbWifiMode, v.Value.Number, StaCode(), ApCode());
                    if (dev.Port) {
                        dev.Port->WifiCacheState = v.Value.Number != 0 ? 1 : 0;
                        // The raw code is kept, not a choice of STA or AP, so whoever reads it has
                        // to apply this model's StaCode and ApCode.
                        dev.Port->WifiCacheMode = static_cast<int32_t>(v.Value.Number);
                    }
                }
                return true;
            });
        // A read that ran to its end only has to forget the keys the printer lacks. One that broke
        // off shows the error once and forgets the items it did not get to show, so that they are
        // not taken for the printer's values.
        if (!r.Ended) {
            ForgetLacked();
            return;
        }
        ctx_.MsgBoxes->Show(MsgIcon::Error, ctx_.Lang_MSG_Title_Error, ctx_.Lang_Err_ReadData);
        ForgetUnshown(items);
    });
    if (!ran) return;
    // Setting the controls from the keys is not enough to fit the form, so the handlers run here
    // in turn. UpdateApPwdVisibility comes after the password-needed handler, so where the AP
    // authentication can be set it has the last word on the password row.
    cmbWifiStateChange();
    cmbWifiModeChange();
    cmbWifiSTA_DHCPChange();
    UpdateStaPwdVisibility();
    cmbWifiAP_PwdNeededChange();
    UpdateApPwdVisibility();
}

// The address stays visible and is only locked while DHCP is on, whereas the gateway row
// disappears. Both unlocks ask the capability first; without that test, switching DHCP off would
// open a field LoadUiTexts had locked.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::cmbWifiSTA_DHCPChange() {
    const bool off = DhcpOff();
    if (staIpSettable_) edtWifiSTA_Ip->setReadOnly(!off);
    txtTip1_WifiSTA_DefGateway->setVisible(off);
    edtWifiSTA_DefGateway->setVisible(off);
    txtTip_WifiSTA_DefGateway->setVisible(off && test_);
    if (ctx_.CapWifiListE) edtWifiSTA_DefGateway->setReadOnly(!off);
}

// The password row shows for every authentication. This fits KeyTable, which writes key 125 in STA
// mode without asking for the authentication.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::UpdateStaPwdVisibility() {
    lblWifiSTA_Pwd->show();
    edtWifiSTA_Pwd->show();
    chkShowPwd->show();
}

void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::UpdateApPwdVisibility() {
    if (!apAuthSettable_) return;  // the password-needed rule alone
    // An unselected combo has an empty text, which is not the mode 0 caption, so the password row
    // shows until mode 0 is actually chosen.
    const bool shown = Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_);
    lblWifiAP_Pwd->setVisible(shown);
    edtWifiAP_Pwd->setVisible(shown);
    chkShowPwdAPAbout->setVisible(shown);
}

// Returns at the first bad field and looks only at the fields of the chosen mode; with Wi-Fi off
// it ends right after the state. Rows the model cannot set are left out, since their emptied
// combos would fail the caption tests, and a control for which LacksValue holds is passed over.
bool TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::ValidateWifiInput() {
    TZorvVar& z = *ctx_.ZorvVar;
    const TConstLangV& lv = *ctx_.ConstLangV;
    auto joined = [&](const std::string& first, const std::string& second) { return first + lv.WordSpace + second; };
    bool off = false;
    if (!CheckWifiStateAndMode(ctx_, cmbWifiState, cmbWifiMode, off)) return false;
    if (off) return true;
    const std::string badIp = lv.WordInvalidIP + lv.WordExclamation;
    const std::string selectValid = ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010014_11", "{0}")), "{0}",
                                                     LangText(ctx_, "Lang_All_00210187_11"));
    std::string found;
    if (!StaMode()) {
        if (!LacksValue(txtWifiAP_WifiName) && Trimmed(txtWifiAP_WifiName).empty())
            return FailWifiInput(ctx_, txtWifiAP_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
        if (apPwdNeededSettable_) {
            const std::string n = Str(cmbWifiAP_PwdNeeded);
            if (!LacksValue(cmbWifiAP_PwdNeeded) && n != lv.NeededY && n != lv.NeededN)
                return FailWifiInput(ctx_, cmbWifiAP_PwdNeeded, joined(lv.PSelect, lv.PwdNeeded));
        }
        if (!LacksValue(edtWifiAP_Ip) && !ctx_.GlobalVar->IsValidIp(Trimmed(edtWifiAP_Ip)))
            return FailWifiInput(ctx_, edtWifiAP_Ip, badIp);
        if (apAuthSettable_ && !LacksValue(cmbWifiApWifiAuth) && !FindNameByValue(Str(cmbWifiApWifiAuth), &apAuth_, found))
            return FailWifiInput(ctx_, cmbWifiApWifiAuth, selectValid);
        // Without a settable authentication a null combo is passed, which leaves the decision to
        // the password-needed choice. The length is checked only when a password is called for.
        const bool needed = ApPasswordCalledFor(apPwdNeededSettable_, apAuthSettable_ ? cmbWifiApWifiAuth : nullptr);
        return !needed || LacksValue(edtWifiAP_Pwd) || CheckWifiPassword(ctx_, edtWifiAP_Pwd, ApPwdMinLength(ctx_, 1));
    }
    if (!LacksValue(cmbWifiSTA_WifiName) && StaSsid().empty())
        return FailWifiInput(ctx_, cmbWifiSTA_WifiName, joined(lv.PInput, LangText(ctx_, "Lang_WifiName")));
    // Measures the bytes that will really go out, so a scanned name counts with its own bytes and
    // a typed one with its UTF-8 length. The limit is that of the text key.
    if (StaSsidBytes().size() > static_cast<size_t>(WifiTextKeyLength))
        return FailWifiInput(ctx_, cmbWifiSTA_WifiName, LangText(ctx_, "msgWifiSsidUtf8Max32"));
    if (dhcpSettable_) {
        const std::string d = Str(cmbWifiSTA_DHCP);
        if (!LacksValue(cmbWifiSTA_DHCP) && d != z.WifiDhcpRec.Caption0 && d != z.WifiDhcpRec.Caption1)
            return FailWifiInput(ctx_, cmbWifiSTA_DHCP, joined(lv.PSelect, LangText(ctx_, "Lang_WifiDHCP")));
    }
    if (!DhcpOff()) return true;
    // The octets are thrown away; only whether the text converts matters here. The key converters
    // make the bytes again in the order of the model.
    std::array<uint8_t, 4> b{};
    if (staIpSettable_ && !LacksValue(edtWifiSTA_Ip) && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_Ip), b))
        return FailWifiInput(ctx_, edtWifiSTA_Ip, badIp);
    if (ctx_.CapWifiListE && !LacksValue(edtWifiSTA_DefGateway) &&
        !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_DefGateway), b))
        return FailWifiInput(ctx_, edtWifiSTA_DefGateway,
                     ReplaceTextFirst(LangText(ctx_, "Lang_All_00010001_11") +
                                          LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}")),
                                      "{0}", LangText(ctx_, "Lang_Pos_00010081_12")));
    if (staAuthSettable_ && !LacksValue(cmbWifiStaWifiAuth) && !FindNameByValue(Str(cmbWifiStaWifiAuth), &staAuth_, found))
        return FailWifiInput(ctx_, cmbWifiStaWifiAuth, selectValid);
    const bool needed = StaPasswordCalledFor(nullptr, staAuthSettable_ ? cmbWifiStaWifiAuth : nullptr);
    return !needed || LacksValue(edtWifiSTA_Pwd) || CheckWifiPassword(ctx_, edtWifiSTA_Pwd, StaPwdMinLength(ctx_, 1));
}

// The checks and conversions are finished before WriteWifiSettings opens the port, so bad input
// never leaves the printer with half of the settings.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::btnWriteClick() {
    if (!ValidateWifiInput()) return;
    std::vector<KeyWriteStep> steps;
    // The order counts for key 121. In AP mode with a settable authentication it goes out twice,
    // first as the password-needed byte and later as the authentication number, so the
    // authentication is the value that stands. Moving the password-needed item behind it would
    // reverse that.
    if (!CheckKeys(Order({{"cmbWifiState", 120}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                          {"edtWifiAP_Ip", 128}, {"cmbWifiApWifiAuth", 121}, {"edtWifiAP_Pwd", 123},
                          {"cmbWifiSTA_WifiName", 124}, {"cmbWifiSTA_DHCP", 130}, {"edtWifiSTA_Ip", 129},
                          {"edtWifiSTA_DefGateway", 133}, {"cmbWifiStaWifiAuth", 121}, {"edtWifiSTA_Pwd", 125}}),
                   steps))
        return;
    WriteWifiSettings(steps);
}

void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::WriteWifiSettings(const std::vector<KeyWriteStep>& steps) {
    OnKeyPort([&](TDevNewPrt& dev, DevNewPrtKeyPort& port) {
        KeepWifiEditValues(dev, steps);
        // The rules come from SavingWriteRules with the model's capability and a settling time, so
        // the saving and resetting after the keys are decided there and not by the steps.
        const KeyWriteResult r =
            WriteKeys(port, steps, SavingWriteRules(ctx_.CapRfidExtra, ctx_.Timing.WifiWriteResetSettleMs), false);
        // A written set is not reported; only a key that did not go out or was refused, or a save
        // or reset that did not go out, is.
        if (!r.ok() && r.What != KeyWriteResult::Kind::NotOpened) ShowInfoBox(ctx_, FailText(r));
    });
}

void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::btnWifiRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    // Stops without a device, and also when WifiRestoreIsOnThePrinter answers yes; only after both
    // tests is the module reset started.
    if (!dev || WifiRestoreIsOnThePrinter(ctx_, *dev)) return;
    RestoreWifiModule(ctx_, *dev, WifiRestoreAction::ResetWifi, [this](bool busy) { SetBusy(busy); });
}

// The common way for commands that are not keys. The action runs only with a device present and
// gets the device itself, without a key port; SetBusy is handed on so the window can follow the
// start and end of the exchange.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::OnOpenPort(const std::function<void(TDevNewPrt&)>& action) {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    // A scan or the module's version is a side step of filling in the settings: a stop ends it and
    // the window keeps what was typed.
    const ExchangeWayOut wayOut(ctx_, this, WayOutStop::EndsExchange);
    RunOnOpenPort(ctx_, *dev, [this](bool busy) { SetBusy(busy); }, [&] { action(*dev); });
}

// Asks for the version alone, as ReadWifiSettings does after key 113, and leaves the typed
// settings untouched. The cached value and the field are set together so that they stay equal.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::btnGetWifiProgramVerClick() {
    OnOpenPort(
        [this](TDevNewPrt& dev) {
            std::string version;
            dev.GetVal(std::string(PCmdVal_wifi_version), version);
            if (dev.Port) dev.Port->WifiCacheVersion = version;
            txtWifiProgramVer->setText(Q(version));
        });
}

// Sends the scan command, waits, polls for the reply and replaces the name list only when the
// reply calls for it. The steps run inside one port action, so the reply arrives on the connection
// that carried the command.
void TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671::btnWifiSTA_WifiName_ScanClick() {
    OnOpenPort(
        [this](TDevNewPrt& dev) {
            // Bytes left from an earlier exchange would otherwise be the first thing read and be
            // taken for the scan reply.
            dev.DrainInput();
            dev.SendDoA(false, std::string(PCmdAct_wifi_scan));
            // The module answers once it has scanned.
            WaitTicksProcessing(ctx_, ctx_.Timing.WifiScanSettleMs);
            std::vector<uint8_t> buffer(WifiScanReplyBufferSize, 0);
            int count = 0;
            // Taken after the settling wait, so the reply time counts on top of it: with 3000 ms
            // to settle and 2000 ms to reply, polling goes on until about 5000 ms after the
            // command.
            const uint32_t start = ctx_.Clock->TickCount();
            // Clears the buffer before each read so no bytes of a former attempt remain. The count
            // is held between 0 and the buffer size because it later sets the length of the span:
            // with a buffer of 4096 a reported 5000 becomes 4096, and -1 becomes 0.
            auto read = [&] {
                std::fill(buffer.begin(), buffer.end(), uint8_t{0});
                count = 0;
                if (dev.Port) dev.Port->ReadDataEOF(buffer.data(), 0, static_cast<int>(buffer.size()), 0, 0, count);
                count = std::clamp(count, 0, static_cast<int>(buffer.size()));
            };
            read();
            // The first read that brings any bytes ends the polling, and so do a stop by the user
            // and the time limit. Each round waits before it reads, so one last read still follows
            // the wait that passes the limit.
            while (count == 0 && !ExchangeStopped(ctx_) && TickDiff(start, ctx_.Clock->TickCount()) <=
                                     static_cast<uint32_t>(ctx_.Timing.WifiScanReplyWaitMs)) {
                WaitTicksProcessing(ctx_, ctx_.Timing.WifiScanPollStepMs);
                read();
            }
            // A scan that brings no network says so.
            const auto noneFound = [this] { ShowInfoBox(ctx_, LangText(ctx_, "Lang_WifiScanNoneFound")); };
            // Too short a reply is treated as no network found, before the parser sees it. The old
            // list and scanned_ are still untouched at this point.
            if (static_cast<size_t>(count) < WifiScanMinReplyBytes) return noneFound();
            if (ctx_.DeveloperMode) ShowInfoBox(ctx_, "Len____x:" + std::to_string(count));
            const WifiScanReply reply =
                ParseWifiScanReply(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(count)), ctx_.AnsiCodePage);
            // Such a reply leaves the former names and their scan entries in place, so a network
            // picked earlier remains usable.
            if (!reply.Replaces) return noneFound();
            // While the combo is refilled, its items and scanned_ do not match for a moment.
            // Without the blocker the name handler would run on that half-made state, once for the
            // items and again for the cleared text.
            const QSignalBlocker hold(cmbWifiSTA_WifiName);
            scanned_.Clear();
            TextArray names;
            // Both lists are filled in the same loop and must keep the same order, since
            // ChosenScan uses the combo's index to find the entry. Sorting or dropping names on
            // one side only would send another network's bytes and authentication.
            for (const TObj_Ult_WifiA& e : reply.Entries) {
                names.push_back(e.Ssid);
                scanned_.Add(e);
            }
            FillCombo(cmbWifiSTA_WifiName, names);
            // Filling the list can leave the first name in the field. Clearing it makes the user
            // choose, so a write cannot take a network nobody picked.
            cmbWifiSTA_WifiName->clearEditText();
            if (names.empty()) noneFound();
        });
}
