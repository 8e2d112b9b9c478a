/*
 * Builds a window with an STA and an AP page over numbered printer keys and moves values between
 * its controls and the printer. The constructor turns the model into capability flags, which
 * decide the rows shown, the lists filled and the keys read or written. A read walks the keys in a
 * fixed order while a callback caches values on the port object and adjusts dependent controls. A
 * write validates the input, converts the rows into steps and then sends them; with an enterprise
 * security type it opens the certificate window in mid-write.
 */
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
#include <cstdio>
#include <exception>
#include <memory>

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
#include "ui/common/edit_utils.h"
#include "ui/common/form_utils.h"
#include "ui/common/qt_text.h"
#include "ui/common/window_factory.h"
#include "ui/wireless/frm_wifi_secret.h"
#include "ui/wireless/wifi_key_rows.h"

namespace {


// Matches a whole list entry, because the name is searched for with a comma on both sides: "K5" is
// not found in ",K58,QK5,". The list must therefore begin and end with a comma, or its first and
// last entries never match.
bool InFramed(const char* list, const std::string& model) {
    return std::string(list).find("," + model + ",") != std::string::npos;
}
// The looser test: the name followed by a comma occurs in the list.
bool InTail(const char* list, const std::string& model) {
    // A model whose name is the tail of a listed one matches too: "K5," occurs in "QK5,". The last
    // entry of the list needs its trailing comma, the first needs no leading one.
    return std::string(list).find(model + ",") != std::string::npos;
}

}  // namespace

// The flags come first because the later steps read them: BuildForm for the visible rows,
// LoadUiTexts for the rows to disable, ApplyHints for the hint texts and KeyTable for the byte
// orders it fixes while building. A flag set after those calls would reach them too late.
TfrmWifiSetting_Mobile_2::TfrmWifiSetting_Mobile_2(Context& ctx) : TWifiKeyWindow(ctx, "TfrmWifiSetting_Mobile_2") {
    const std::string& model = ctx_.CurPrinterModel;
    const std::string& byCode = ctx_.CurModelByMachineCode;
    // A model can be listed under its name or under its machine code. The code is tried only when
    // there is one, so an empty code is never looked up in a list.
    auto inList = [&](const std::string& list) {
        return IsModelInList(model, list) || (!byCode.empty() && IsModelInList(byCode, list));
    };
    swapped_ = inList(ctx_.WifiSwapModeModels) || InFramed(WifiSwapModeNames, model);
    gt_ = InFramed(WifiGtModels, model);
    headerMac_ = InTail(WifiHeaderMacModels, model);
    portRow_ = InTail(WifiPortModels, model);
    enterprise_ = InTail(WifiEnterpriseModels, ctx_.CurBaseModel);
    dnsRow_ = InTail(WifiDnsModels, model);
    saveModel_ = InTail(WifiSaveModels, model);
    ipPlain_ = inList(ctx_.WifiAddrPlainModels);
    gatewayPlain_ = inList(ctx_.WifiAddrPlainModels2);
    maskPlain_ = InFramed(WifiMaskPlainNames, model);
    // The capability is inverted: a model that has CapWifiListC gets no DHCP setting. LoadUiTexts
    // then empties and disables the DHCP list, and key 130 is neither read nor written.
    dhcpSettable_ = !ctx_.CapWifiListC;
    // The STA address is locked only when the capability is 4 and the model is not among the
    // plain-mask names. With 4 and a listed name it stays settable, and so it does with a
    // capability of 1 and any name.
    staIpSettable_ = !(ctx_.ModelCap_0103130002 == 4 && !maskPlain_);
    staAuthSettable_ = ctx_.ModelCap_0103160002 == 1;
    // Here 4 is the one value that rules the row out, so an unknown capability leaves it settable.
    // The two authentication rows around it work the other way round: they need exactly 1.
    apPwdNeededSettable_ = ctx_.ModelCap_0103230002 != 4;
    apAuthSettable_ = ctx_.ModelCap_0103250002 == 1;
    roamingRow_ = byCode == PrtName_QV_K583_MachineCode2_Guid;
    macRow_ = inList(ctx_.Wifi2BoardModelsA);
    versionRow_ = inList(ctx_.Wifi2BoardModelsB);
    net_ = ctx_.CurPortString.find("NET,") != std::string::npos;
    // These go into the shared context, not into this window, so they stay in force after it
    // closes until other code sets them again.
    ctx_.WifiLimit1Value = ctx_.WifiLimit2Value = 31;
    ctx_.WifiLimit1Override = ctx_.WifiLimit2Override = 1;

    // The order of these calls matters. LoadUiTexts needs the controls, ApplyHints copies the
    // captions LoadUiTexts has set, and KeyTable hands the authentication lists filled there to
    // its converters. The signal connections of this constructor come last, so filling the lists
    // does not set off those handlers on a half-built window.
    BuildForm();
    LoadUiTexts();
    ApplyHints();
    BindKeys(KeyTable());
    // The roaming and status lists follow the DHCP rule too.
    for (QComboBox* c : {cmbWifiSTA_RoamTrigger, cmbSTAStatus})
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_2::cmbWifiSTA_DHCPChange);
    connect(cmbWifiStaWifiAuth, &QComboBox::currentIndexChanged, this,
            &TfrmWifiSetting_Mobile_2::UpdateStaPwdVisibility);
    connect(cmbWifiApWifiAuth, &QComboBox::currentIndexChanged, this, &TfrmWifiSetting_Mobile_2::UpdateApPwdVisibility);
    CheckWhenLeft(editPort, [this] { CheckValue(); });
    WireWifiWindow();
}

// Creates the controls of every row whatever the model, then hides the rows the model lacks. The
// key table, the read callback and the visibility handlers can therefore use the pointers without
// null checks. A new optional row should follow the same way: create it here and switch it by its
// flag at the end.
void TfrmWifiSetting_Mobile_2::BuildForm() {
    QVBoxLayout* top = BuildWifiHead([this](QGridLayout* head) {
        lblMAC = Make<QLabel>(this, "lblMAC", {});
        lblMacValue = Make<QLineEdit>(this, "lblMacValue", {});
        AddRow(head, lblMAC, lblMacValue);
    });

    // The calls run from top to bottom of the page. A hint field is made before its row because
    // MakeRow takes the finished hint as its last argument.
    QGridLayout* s = OpenStaPage();
    txtWifiSTA_WifiName = MakeRow<QLineEdit>(s, lblWifiSTA_WifiName, "lblWifiSTA_WifiName", "txtWifiSTA_WifiName");
    editPort = MakeRow<QLineEdit>(s, lblPort, "lblPort", "editPort");
    cmbSTAStatus = MakeRow<QComboBox>(s, lblWifiStatus, "lblWifiStatus", "cmbSTAStatus");
    cmdType = MakeRow<QComboBox>(s, lblType, "lblType", "cmdType");
    AddStaDhcpRows(s, &txtSpt_WifiStaWifiDhcp, &txtSpt_WifiStaWifiIpAddr);
    edtDNS = MakeRow<QLineEdit>(s, lblDNS, "lblDNS", "edtDNS");
    edtWifiSTA_SubMask = MakeRow<QLineEdit>(s, lblWifiSTA_SubMask, "lblWifiSTA_SubMask", "edtWifiSTA_SubMask");
    txtTip_WifiSTA_DefGateway = MakeHint(TabsSTA, "txtTip_WifiSTA_DefGateway");
    edtWifiSTA_DefGateway = MakeRow<QLineEdit>(s, txtTip1_WifiSTA_DefGateway, "txtTip1_WifiSTA_DefGateway",
                                               "edtWifiSTA_DefGateway", txtTip_WifiSTA_DefGateway);
    txtSpt_WifiStaWifiAuth = MakeHint(TabsSTA, "txtSpt_WifiStaWifiAuth");
    cmbWifiStaWifiAuth = MakeRow<QComboBox>(s, lblWifiStaWifiAuth, "lblWifiStaWifiAuth", "cmbWifiStaWifiAuth",
                                            txtSpt_WifiStaWifiAuth);
    AddStaPasswordRows(s);
    cmbWifiSTA_RoamTrigger =
        MakeRow<QComboBox>(s, lblWifiSTA_RoamTrigger, "lblWifiSTA_RoamTrigger", "cmbWifiSTA_RoamTrigger");
    btnWifiSTA_Test01 = Make<QPushButton>(TabsSTA, "btnWifiSTA_Test01", {});
    AddRow(s, nullptr, btnWifiSTA_Test01);
    CloseTabPage(TabsSTA, "STA");

    QGridLayout* a = OpenApPage();
    AddApNameRow(a);
    AddApIpRow(a);
    AddApPwdNeededRow(a, &txtSpt_WifiApWifiNeedPwd);
    txtSpt_WifiApWifiAuth = MakeHint(TabsAP, "txtSpt_WifiApWifiAuth");
    cmbWifiApWifiAuth = MakeRow<QComboBox>(a, lblWifiApWifiAuth, "lblWifiApWifiAuth", "cmbWifiApWifiAuth",
                                           txtSpt_WifiApWifiAuth);
    AddApPasswordRows(a);
    btnWifiAP_Test01 = Make<QPushButton>(TabsAP, "btnWifiAP_Test01", {});
    AddRow(a, nullptr, btnWifiAP_Test01);
    CloseTabPage(TabsAP, "AP");
    top->addWidget(PagecA);

    pnlWifiRestoreFactorySettingOrOther = Make<QWidget>(this, "pnlWifiRestoreFactorySettingOrOther", {});
    auto* b = new QGridLayout(pnlWifiRestoreFactorySettingOrOther);
    txtSpt_WifiMac = MakeHint(pnlWifiRestoreFactorySettingOrOther, "txtSpt_WifiMac");
    txtWifiMac = MakeRow<QLineEdit>(b, lblWifiMac, "lblWifiMac", "txtWifiMac", txtSpt_WifiMac);
    txtSpt_WifiProgramVer = MakeHint(pnlWifiRestoreFactorySettingOrOther, "txtSpt_WifiProgramVer");
    txtWifiProgramVer = MakeRow<QLineEdit>(b, txtlbl_WifiProgramVer, "txtlbl_WifiProgramVer", "txtWifiProgramVer",
                                           txtSpt_WifiProgramVer);
    MakeRestoreButton(pnlWifiRestoreFactorySettingOrOther);
    // The row count is one past the last row index, so the button opens a new row below the
    // version field, in the second column.
    b->addWidget(btnWifiRestoreFactorySetting, b->rowCount(), 1);
    top->addWidget(pnlWifiRestoreFactorySettingOrOther);

    auto* buttons = new QHBoxLayout;
    MakeActionButtons(this);
    buttons->addWidget(btnOpenWifi);
    buttons->addWidget(btnCloseWifi);
    buttons->addStretch();
    buttons->addWidget(btnRead);
    buttons->addWidget(btnWrite);
    top->addLayout(buttons);
    // With a fixed size constraint the window follows its size hint: it shrinks and grows as rows
    // are hidden and shown, for example when DHCP is switched, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    LimitTypedLength(txtWifiSTA_WifiName, StaSsidMaxLength(ctx_, 31));
    LimitTypedLength(txtWifiAP_WifiName, ApSsidMaxLength(ctx_, 31));
    edtWifiSTA_Pwd->setEchoMode(QLineEdit::Password);
    SetKeyFilter(txtWifiSTA_WifiName, IsSsidKey);
    SetKeyFilter(edtWifiSTA_DefGateway, IsDecimalKey);
    // These fields share the SSID key filter and not the decimal one of the gateway. Whether a
    // text really is an address or a number is settled later, by ValidateWifiInput, CheckValue and
    // the key converters.
    for (QLineEdit* e : {edtWifiSTA_Ip, edtWifiSTA_SubMask, editPort, edtDNS, lblMacValue, txtSpt_WifiStaWifiDhcp,
                         txtSpt_WifiStaWifiIpAddr, txtTip_WifiSTA_DefGateway, txtSpt_WifiStaWifiAuth,
                         txtSpt_WifiApWifiNeedPwd, txtSpt_WifiApWifiAuth, txtSpt_WifiMac, txtSpt_WifiProgramVer})
        SetKeyFilter(e, IsSsidKey);
    // A line edit in spite of its name. It is filled by the read callback and never written, since
    // its key row is marked as not written.
    lblMacValue->setEnabled(false);
    SetEditReadOnly(txtWifiMac);
    SetEditReadOnly(txtWifiProgramVer);

    // Rows of this model (the hidden rows take no room).
    const bool dev = ctx_.DeveloperMode;
    // Developer mode shows rows the model does not have. That alone sends nothing for them: the
    // key rows behind these controls test the same flags in ReadWhen and WriteWhen. A row shown
    // here without such a test would be exchanged with a printer that has no such setting.
    auto row = [dev](bool shown, std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws) w->setVisible(shown || dev);
    };
    row(headerMac_, {lblMAC, lblMacValue});
    row(portRow_, {lblPort, editPort});
    // The status list follows the header MAC flag because the read callback asks for the
    // connection status only on those models.
    row(headerMac_, {lblWifiStatus, cmbSTAStatus});
    row(enterprise_, {lblType, cmdType});
    row(staAuthSettable_, {lblWifiStaWifiAuth, cmbWifiStaWifiAuth});
    row(roamingRow_, {lblWifiSTA_RoamTrigger, cmbWifiSTA_RoamTrigger});
    row(apAuthSettable_, {lblWifiApWifiAuth, cmbWifiApWifiAuth});
    row(macRow_, {lblWifiMac, txtWifiMac});
    row(versionRow_, {txtlbl_WifiProgramVer, txtWifiProgramVer});
    // With false as the condition, the two test buttons appear in developer mode alone.
    row(false, {btnWifiSTA_Test01, btnWifiAP_Test01});
    // The developer hint column is cut off outside developer mode.
    for (QLineEdit* h : {txtSpt_WifiStaWifiDhcp, txtSpt_WifiStaWifiIpAddr, txtTip_WifiSTA_DefGateway,
                         txtSpt_WifiStaWifiAuth, txtSpt_WifiApWifiNeedPwd, txtSpt_WifiApWifiAuth, txtSpt_WifiMac,
                         txtSpt_WifiProgramVer}) {
        h->setVisible(dev);
        SetEditReadOnly(h);
        h->setMinimumWidth(260);
    }
}

// Puts the language texts on the controls, fills the lists and then disables what the model cannot
// set. The disabling has to stay at the end, since filling a list afterwards would put entries
// back into a row that was just emptied.
void TfrmWifiSetting_Mobile_2::LoadUiTexts() {
    TZorvVar& z = *ctx_.ZorvVar;
    const std::string colon2 = LangText(ctx_, "Lang_All_00010002_11");
    auto set = [](QObject* w, const std::string& t) { SetControlCaption(w, t); };
    LoadWifiTexts(StaCode(), ApCode());
    set(lblMAC, LangText(ctx_, "Lang_All_00210233_12") + colon2);
    set(lblType, LangText(ctx_, "lblType"));
    set(lblDNS, LangText(ctx_, "lblDNS"));
    set(lblWifiStatus, LangText(ctx_, "Lang_WifiStatus"));
    set(lblPort, LangText(ctx_, "Lang_Port") + "：");
    set(lblWifiSTA_SubMask, LangText(ctx_, "Lang_Pos_00010080_11"));
    set(txtTip1_WifiSTA_DefGateway, LangText(ctx_, "Lang_Pos_00010081_11"));
    set(lblWifiStaWifiAuth, LangText(ctx_, "Lang_All_00210187_11"));
    set(lblWifiApWifiAuth, LangText(ctx_, "Lang_All_00210187_11"));
    set(chkShowPwd, LangText(ctx_, "lblIsPassword"));
    set(lblWifiSTA_RoamTrigger, LangText(ctx_, "FormWifiSetting_lblWifiSTA_RoamTrigger"));
    set(lblWifiAP_PwdNeeded, LangText(ctx_, "Lang_PwdNeeded") + "：");
    set(lblWifiMac, LangText(ctx_, "Lang_All_00210233_12") + colon2);
    set(txtlbl_WifiProgramVer, LangText(ctx_, "Lang_All_00210179_13") + colon2);
    set(btnWifiRestoreFactorySetting, LangText(ctx_, "Lang_Word_RestoreFactorySet"));

    // Kept on the shared record so that the read callback can match the printer's status answer
    // against the two values and select the caption that belongs to it.
    z.WifiStaStatusRec = {"1", "0", LangText(ctx_, "Lang_WifiOnLine"), LangText(ctx_, "Lang_WifiOffLine")};
    FillCombo(cmbSTAStatus, {z.WifiStaStatusRec.Caption0, z.WifiStaStatusRec.Caption1});
    // The position in this list carries meaning, so the entries must not be reordered:
    // StaPasswordWritten takes index 1 for EAP-TLS, and a failed read falls back to index 0,
    // Personal.
    FillCombo(cmdType, {"Personal", "EAP-TLS", "EAP-PEAP"});
    TextArray roam;
    // Gives 13 entries, "-30", "-35" and so on down to "-90". Key 151 is shown by looking its
    // value up among these texts, so a value between two steps, such as -62, selects nothing.
    for (int v = -30; v >= -90; v -= 5) roam.push_back(std::to_string(v));
    FillCombo(cmbWifiSTA_RoamTrigger, roam);
    // The same two lists serve the combo boxes here, the converters in KeyTable and the checks in
    // ValidateWifiInput, so what the user can pick and what is accepted stay in step.
    FillStaAuthModeList(ctx_, &staAuth_);
    FillApAuthModeList(ctx_, &apAuth_);
    FillCombo(cmbWifiStaWifiAuth, ValuesOfNameValueList(staAuth_));
    FillCombo(cmbWifiApWifiAuth, ValuesOfNameValueList(apAuth_));
    // A combo box selects the first entry it is given. Without this, a row not read yet would look
    // as if the printer had reported that entry.
    UnselectCombos();
    cmbSTAStatus->setEnabled(false);
    auto off = [](QComboBox* c) {
        c->clear();
        c->setEnabled(false);
    };
    if (!dhcpSettable_) off(cmbWifiSTA_DHCP);
    if (!staAuthSettable_) off(cmbWifiStaWifiAuth);
    if (!apPwdNeededSettable_) off(cmbWifiAP_PwdNeeded);
    if (!apAuthSettable_) off(cmbWifiApWifiAuth);
    // The field is locked for good here. cmbWifiSTA_DHCPChange tests the same flag before it
    // touches the read-only state, so switching DHCP off does not unlock it. The gateway below is
    // paired with CapWifiListE in the same way.
    if (!staIpSettable_) {
        edtWifiSTA_Ip->clear();
        SetEditReadOnly(edtWifiSTA_Ip);
    }
    if (!ctx_.CapWifiListE) SetEditReadOnly(edtWifiSTA_DefGateway);
}

// Writes into the hint beside a row whether the model supports the setting. The row's caption is
// put in front when developer mode or SwitchProgrammer is on, while BuildForm shows the hints in
// developer mode alone. It copies label texts, so it must run after LoadUiTexts.
void TfrmWifiSetting_Mobile_2::ApplyHints() {
    const bool dev = ctx_.DeveloperMode || ctx_.SwitchProgrammer;
    const std::string colon2 = LangText(ctx_, "Lang_All_00010002_11");
    auto hint = [&](QLineEdit* h, const QLabel* label, bool supported, const char* yes, const char* no,
                    const std::string& extra = {}) {
        std::string t = dev ? label->text().toStdString() + colon2 : std::string();
        t += supported ? LangText(ctx_, yes) : LangText(ctx_, no);
        h->setText(Q(t + extra));
    };
    const std::string defaultText = LangText(ctx_, LangKey("Lang_All_00210187_12", "{0}"));
    // Adds the caption of authentication mode 0 in brackets, set into the "{0}" of the language
    // text, so the hint names the default mode as well as the support.
    auto authExtra = [&](const std::string& mode0) { return " (" + ReplaceTextFirst(defaultText, "{0}", mode0) + ")"; };
    const char* yes = "Lang_Pos_00010004_11";
    const char* no = "Lang_Pos_00010003_11";
    hint(txtSpt_WifiStaWifiDhcp, lblWifiSTA_DHCP, dhcpSettable_, yes, no);
    hint(txtSpt_WifiStaWifiIpAddr, lblWifiSTA_Ip, staIpSettable_, yes, no);
    hint(txtTip_WifiSTA_DefGateway, txtTip1_WifiSTA_DefGateway, ctx_.CapWifiListE, yes, no);
    hint(txtSpt_WifiStaWifiAuth, lblWifiStaWifiAuth, staAuthSettable_, yes, no, authExtra(GetStaAuthMode0Caption(ctx_)));
    hint(txtSpt_WifiApWifiNeedPwd, lblWifiAP_PwdNeeded, apPwdNeededSettable_, yes, no);
    hint(txtSpt_WifiApWifiAuth, lblWifiApWifiAuth, apAuthSettable_, yes, no, authExtra(GetApAuthMode0Caption(ctx_)));
    hint(txtSpt_WifiMac, lblWifiMac, macRow_, "Lang_All_00010024_11", "Lang_All_00010023_11");
    hint(txtSpt_WifiProgramVer, txtlbl_WifiProgramVer, versionRow_, "Lang_All_00010024_11", "Lang_All_00010023_11");
    txtlbl_WifiProgramVer->setEnabled(versionRow_);
}

// The STA password pair (121 and 125) goes out unless the security type is EAP-TLS.
bool TfrmWifiSetting_Mobile_2::StaPasswordWritten() const { return !(enterprise_ && cmdType->currentIndex() == 1); }

// Describes each exchange once: control, key number, wire form, converter and the conditions for
// reading and writing. Key 121 stands here four times with different controls, so a row is
// identified by control and key together. The conditions are closures over this window, so they
// see the state, mode and DHCP choice at the time they are called, not at the time the table is
// built.
std::vector<KeyItem> TfrmWifiSetting_Mobile_2::KeyTable() {
    std::vector<KeyItem> t;
    // add returns a reference to the new row, and a reallocation of the vector would leave such
    // references dangling. The 20 rows added below fit into 24, so none takes place; raise the
    // figure when the table outgrows it.
    t.reserve(24);
    // With RfidModelSelA 2 the printer answers every key; the answer is read right after the key,
    // and a refusal fails the write.
    const bool acks = ctx_.RfidModelSelA == 2;
    const KeyAckMode perKey = acks ? KeyAckMode::AfterRefusal : KeyAckMode::None;
    auto add = [&](const char* control, uint16_t id, KeyWire wire, KeyConverter conv) -> KeyItem& {
        KeyItem& k = AddKeyItem(t, control, id, wire, std::move(conv), perKey);
        // Four bytes suit the address keys. The two MAC rows at the end are Bytes as well and
        // replace the length with 8 and 6.
        k.Length = wire == KeyWire::Text ? WifiTextKeyLength : wire == KeyWire::Bytes ? 4 : 1;
        k.SecondAck = false;
        return k;
    };
    // Apart from key 120, each written row needs the module on and depends on one of these two
    // conditions. With the state off a write therefore sends 120 alone, and with it on the rows of
    // the other mode are left out.
    auto sta = [this] { return StateOn() && StaMode(); };
    auto ap = [this] { return StateOn() && !StaMode(); };
    const std::string badIp = ctx_.ConstLangV->WordInvalidIP + ctx_.ConstLangV->WordExclamation;
    // Chosen while the table is built. ipPlain_ covers both the STA address (129) and the AP
    // address (128), while mask and gateway have flags of their own, so one model can use
    // different byte orders for different keys.
    auto order = [](bool aFirst) { return aFirst ? IpByteOrder::AFirst : IpByteOrder::DFirst; };

    // 120: 0 off, else the mode code of the model's coding.
    add("cmbWifiState", 120, KeyWire::U8, WifiStateKeyConverter(ctx_, [this] { return StaMode(); }, StaCode(), ApCode()));

    // STA rows, in the order they are written.
    add("txtWifiSTA_WifiName", 124, KeyWire::Text, TrimmedTextConverter()).WriteWhen = sta;

    // The port: leaving the field makes an empty text 0 and clamps it to 0..65535; a text that is
    // no whole number is refused before anything is written.
    KeyConverter port;
    const std::string badPort = ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}")), "{0}",
                                                 LangText(ctx_, "Lang_Port"));
    // Repeats the rule of CheckValue, so the write does not depend on the field having been left
    // first: "" gives 0, "70000" gives 65535, "-5" gives 0 and "12a" is the error.
    port.Encode = [badPort](const KeyField& f) {
        const std::string text = TrimText(f.Text);
        if (text.empty()) return KeyEncode::Number(0);
        int64_t n = 0;
        if (!KeyWholeNumber(text, n)) return KeyEncode::Error(badPort);
        return KeyEncode::Number(std::clamp<int64_t>(n, 0, 65535));
    };
    port.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        // The mask keeps the low 16 bits, the range of a port. The -1 stands for no list index, as
        // this control is a text field.
        return KeyField{std::to_string(v.Number & 0xFFFF), -1};
    };
    KeyItem& portKey = add("editPort", 136, KeyWire::U16, port);
    portKey.Ack = KeyAckMode::AfterRefusal;  // always acknowledged
    portKey.ReadWhen = [this] { return portRow_; };
    portKey.WriteWhen = [this, sta] { return portRow_ && sta(); };

    KeyItem& security = add("cmdType", 159, KeyWire::U8, IndexConverter(0, 3));
    security.Ack = KeyAckMode::None;  // never acknowledged
    security.Answered = false;
    security.ReadWhen = [this] { return enterprise_; };
    security.WriteWhen = [this, sta] { return enterprise_ && sta(); };

    KeyItem& dhcpKey = add("cmbWifiSTA_DHCP", 130, KeyWire::U8, WifiDhcpKeyConverter(ctx_));
    dhcpKey.ReadWhen = [this] { return dhcpSettable_; };
    dhcpKey.WriteWhen = [this, sta] { return dhcpSettable_ && sta(); };

    // The DNS server: the parts between the dots, the fourth first; three parts or fewer are not
    // written; a part that is no number from 0 to 255 is refused before anything is written.
    KeyConverter dns;
    const std::string badDns = badIp + " [" + LangText(ctx_, "lblDNS") + "]";
    dns.Encode = [badDns](const KeyField& f) {
        std::vector<std::string> parts;
        size_t start = 0;
        // Empty parts are kept, so an empty text yields one part and "1.2.3." yields four, the
        // last of them empty. The loop ends at the part with no dot behind it, which is why it
        // always adds at least one.
        for (;;) {
            const size_t dot = f.Text.find('.', start);
            parts.push_back(f.Text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
        // Too few parts count as no entry rather than as a mistake: the key is left out of the
        // write without an error, so an empty DNS field does not block the other settings.
        if (parts.size() <= 3) return KeyEncode::Skip();
        std::vector<uint8_t> bytes;
        for (int i = 3; i >= 0; --i) {
            int64_t n = 0;
            if (!KeyWholeNumber(parts[static_cast<size_t>(i)], n) || n < 0 || n > 255) return KeyEncode::Error(badDns);
            bytes.push_back(static_cast<uint8_t>(n));
        }
        return KeyEncode::Bytes(bytes);
    };
    dns.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        if (v.Raw.size() != 4) return std::nullopt;
        return KeyField{std::to_string(v.Raw[3]) + "." + std::to_string(v.Raw[2]) + "." + std::to_string(v.Raw[1]) +
                            "." + std::to_string(v.Raw[0]),
                        -1};
    };
    KeyItem& dnsKey = add("edtDNS", 158, KeyWire::Bytes, dns);
    dnsKey.Ack = KeyAckMode::None;  // never acknowledged
    dnsKey.Answered = false;
    dnsKey.ReadWhen = [this] { return dnsRow_; };
    dnsKey.WriteWhen = [this, sta] { return dnsRow_ && sta() && DhcpOff(); };

    // The shared condition of the address, mask and gateway rows: fixed addresses go out only in
    // STA mode with DHCP off. Unlike the DNS row, they also need a model on which DHCP can be set
    // at all.
    auto addresses = [this, sta] { return dhcpSettable_ && sta() && DhcpOff(); };
    KeyItem& ip = add("edtWifiSTA_Ip", 129, KeyWire::Bytes, IpAddressConverter(order(ipPlain_), badIp));
    ip.ReadWhen = [this] { return staIpSettable_; };
    ip.WriteWhen = [this, addresses] { return staIpSettable_ && addresses(); };
    KeyItem& mask = add("edtWifiSTA_SubMask", 134, KeyWire::Bytes, IpAddressConverter(order(maskPlain_), badIp));
    mask.ReadWhen = [this] { return ctx_.CapWifiListD; };
    mask.WriteWhen = [this, addresses] { return ctx_.CapWifiListD && addresses(); };
    KeyItem& gateway =
        add("edtWifiSTA_DefGateway", 133, KeyWire::Bytes, IpAddressConverter(order(gatewayPlain_), badIp));
    gateway.ReadWhen = [this] { return ctx_.CapWifiListE; };
    gateway.WriteWhen = [this, addresses] { return ctx_.CapWifiListE && addresses(); };

    KeyItem& staAuth = add("cmbWifiStaWifiAuth", 121, KeyWire::U8, OptionListConverter(staAuth_, KeyMissing::Skip));
    staAuth.ReadWhen = [this] { return staAuthSettable_; };
    staAuth.WriteWhen = [this, sta] { return staAuthSettable_ && sta(); };

    // The STA password pair: 121 = 0 for no password, else 8 and the password in 125. The pair
    // shares one acknowledgement (read after 125): a refusal of 125 ends the write.
    KeyConverter noPwd;
    // The text "1" is the ticked box, meaning no password. Reading is coarser than writing: 0
    // ticks the box and every other value clears it, since key 121 can also hold other modes, such
    // as the 2 or 3 the AP page writes.
    noPwd.Encode = [](const KeyField& f) { return KeyEncode::Number(f.Text == "1" ? 0 : 8); };
    noPwd.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> {
        return KeyField{v.Number == 0 ? "1" : "0", -1};
    };
    KeyItem& pair = add("chkShowPwd", 121, KeyWire::U8, noPwd);
    pair.Ack = KeyAckMode::None;
    // With EAP-TLS both halves of the pair are held back, because staPwd below tests
    // StaPasswordWritten too. Dropping the test from one of them would send half a pair.
    pair.WriteWhen = [this, sta] { return sta() && StaPasswordWritten(); };
    KeyItem& staPwd = add("edtWifiSTA_Pwd", 125, KeyWire::Text, TrimmedTextConverter());
    staPwd.Secret = true;
    staPwd.Ack = acks ? KeyAckMode::AfterRefusal : KeyAckMode::None;
    // While the no-password box holds key 121 the printer lacked, nothing tells whether the network
    // has a password: an empty one is not written (the printer keeps its own), one read or typed is.
    staPwd.WriteWhen = [this, sta] {
        return sta() && StaPasswordWritten() && !chkShowPwd->isChecked() &&
               (!LacksValue(chkShowPwd) || !Trimmed(edtWifiSTA_Pwd).empty());
    };

    KeyConverter roam;
    roam.Encode = [](const KeyField& f) {
        int64_t n = 0;
        // No selection means the row is skipped, so the printer keeps its own threshold instead of
        // getting a made-up one.
        if (f.Index < 0 || !KeyWholeNumber(f.Text, n)) return KeyEncode::Skip();
        return KeyEncode::Number(n);
    };
    roam.Decode = [this](const KeyWireValue& v) -> std::optional<KeyField> {
        // The threshold is negative but travels in one unsigned byte: -65 is 191 on the wire, and
        // the cast to a signed byte turns 191 back into -65. Without the cast the list would be
        // searched for "191" and nothing would be selected.
        const std::string text = std::to_string(static_cast<int8_t>(v.Number));
        const int i = cmbWifiSTA_RoamTrigger->findText(Q(text));
        if (i < 0) return std::nullopt;
        return KeyField{text, i};
    };
    KeyItem& roaming = add("cmbWifiSTA_RoamTrigger", 151, KeyWire::U8, roam);
    roaming.ReadWhen = [this] { return roamingRow_; };
    roaming.WriteWhen = [this, sta] { return roamingRow_ && sta(); };

    // AP rows.
    add("txtWifiAP_WifiName", 122, KeyWire::Text, TrimmedTextConverter()).WriteWhen = ap;
    KeyConverter needed;
    needed.Encode = [this](const KeyField&) {
        // Yes is 2 on the models of the gt_ list and 3 on the others; no is 0. The row is written
        // in AP mode even where the choice is not settable, and then it sends 0. The read callback
        // compares with the same 2 and 3, so both places must change together.
        return KeyEncode::Number(apPwdNeededSettable_ && ApPwdNeededYes() ? (gt_ ? 2 : 3) : 0);
    };
    KeyItem& neededKey = add("cmbWifiAP_PwdNeeded", 121, KeyWire::U8, needed);
    neededKey.Read = false;  // read with chkShowPwd
    neededKey.WriteWhen = ap;
    add("edtWifiAP_Ip", 128, KeyWire::Bytes, IpAddressConverter(order(ipPlain_), badIp)).WriteWhen = ap;
    KeyItem& apAuth = add("cmbWifiApWifiAuth", 121, KeyWire::U8, OptionListConverter(apAuth_, KeyMissing::Skip));
    apAuth.ReadWhen = [this] { return apAuthSettable_; };
    apAuth.WriteWhen = [this, ap] { return apAuthSettable_ && ap(); };
    KeyItem& apPwd = add("edtWifiAP_Pwd", 123, KeyWire::Text, TrimmedTextConverter());
    apPwd.Secret = true;
    // The password goes out when the user asks for one or when an authentication mode other than
    // mode 0 is selected. The index test is needed because an empty selection also differs from
    // the mode 0 caption and would otherwise count as a mode with a password.
    apPwd.WriteWhen = [this, ap] {
        return ap() && ((apPwdNeededSettable_ && ApPwdNeededYes()) ||
                        (apAuthSettable_ && cmbWifiApWifiAuth->currentIndex() >= 0 &&
                         Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_)));
    };

    // Read only: the module MAC in the header (6 bytes) and in the bottom panel (8 bytes).
    KeyConverter mac8;
    // The key is read with 8 bytes, and 6 is passed on as the count for the text. The header row
    // below has no converter, because the read callback composes its text itself.
    mac8.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{WifiMacText(v.Raw, 6), -1}; };
    KeyItem& macBottom = add("txtWifiMac", 113, KeyWire::Bytes, mac8);
    macBottom.Length = 8;
    macBottom.Written = false;
    macBottom.ReadWhen = [this] { return macRow_; };
    KeyItem& macHead = add("lblMacValue", 113, KeyWire::Bytes, {});
    macHead.Length = 6;
    macHead.Written = false;
    macHead.ReadWhen = [this] { return headerMac_; };
    return t;
}

void TfrmWifiSetting_Mobile_2::btnReadClick() { ReadWifiSettings(); }

// Reads the keys one after another and lets the callback settle what a single key cannot: which
// controls depend on the value, what is cached, and which named values are asked along the way. A
// failure is reported in at most one box. The callback relies on results of earlier keys, so the
// order of the list is part of the logic.
void TfrmWifiSetting_Mobile_2::ReadWifiSettings() {
    OnKeyPort([&](TDevNewPrt& dev, DevNewPrtKeyPort& port) {
        // Points to the values cached on the port object, which are created at the first read. It
        // stays null when the device has no port object, hence the test before each use below.
        TDevData* read = nullptr;
        if (dev.Port) {
            if (!dev.Port->ReadValues) dev.Port->ReadValues = std::make_unique<TDevData>();
            read = dev.Port->ReadValues.get();
        }
        // Copies the bytes in the order in which they came. A short answer changes only the
        // leading bytes and leaves the rest of the cached address as it was.
        auto ip4 = [](const KeyReadResult& r, std::array<uint8_t, 4>& out) {
            for (size_t i = 0; i < 4 && i < r.Value.Raw.size(); ++i) out[i] = r.Value.Raw[i];
        };
        // Key 120 comes before 113, whose handler needs the stored mode, and 124 before 130, whose
        // handler looks at the status fetched with 124. Key 121 is read for three controls. The AP
        // password choice is missing from the list because the chkShowPwd answer fills it.
        const std::vector<const KeyItem*> items = Order({{"cmbWifiState", 120}, {"txtWifiSTA_WifiName", 124},
                                                         {"cmdType", 159}, {"lblMacValue", 113},
                                                         {"cmbWifiSTA_DHCP", 130}, {"edtDNS", 158},
                                                         {"edtWifiSTA_Ip", 129}, {"edtWifiSTA_SubMask", 134},
                                                         {"edtWifiSTA_DefGateway", 133}, {"cmbWifiStaWifiAuth", 121},
                                                         {"edtWifiSTA_Pwd", 125}, {"cmbWifiSTA_RoamTrigger", 151},
                                                         {"txtWifiAP_WifiName", 122}, {"chkShowPwd", 121},
                                                         {"edtWifiAP_Ip", 128}, {"cmbWifiApWifiAuth", 121},
                                                         {"edtWifiAP_Pwd", 123}, {"txtWifiMac", 113},
                                                         {"editPort", 136}});
        bool failed = false;
        KeyReadReport report;
        report = ReadKeys(port, items, [&](const KeyItem& k, KeyItemOutcome outcome, const KeyReadResult& r) {
            // True when the printer delivered a value, even one the control could not show. The
            // caches take such a value too.
            const bool got = outcome == KeyItemOutcome::Shown || outcome == KeyItemOutcome::Unshown;
            switch (k.Id) {
                case 120:
                    if (!got) break;
                    storedMode_ = static_cast<int>(r.Value.Number);
                    if (read) read->WifiState = static_cast<uint8_t>(r.Value.Number);
                    if (dev.Port) dev.Port->WifiCacheState = r.Value.Number != 0 ? 1 : 0;
                    cmbWifiStateChange();
                    // The codes for STA and AP depend on the model, so the answer is compared with
                    // both. A 0 for a switched-off module matches neither, and the mode list then
                    // keeps its selection.
                    if (storedMode_ == StaCode() || storedMode_ == ApCode()) {
                        SelectComboTextIfFound(cmbWifiMode, storedMode_ == StaCode()
                                                                ? ctx_.ZorvVar->WifiModeRec.Caption0
                                                                : ctx_.ZorvVar->WifiModeRec.Caption1);
                        cmbWifiModeChange();
                    }
                    if (dev.Port) dev.Port->WifiCacheMode = storedMode_;
                    break;
                case 124: {
                    if (got && read) read->StaSsid = r.Value.Text;
                    // The connection status has no numbered key in the table, so it is fetched by
                    // name here, even if the SSID itself was not read. An answer that equals
                    // neither value leaves the list alone.
                    if (!headerMac_) break;
                    std::string status;
                    if (net_) GetValWait(ctx_, std::string(PCmdVal_wifi_status), ctx_.Timing.GetValPauseMs, status);
                    else GetVal(ctx_, std::string(PCmdVal_wifi_status), status);
                    const ValueCaptionRec& s = ctx_.ZorvVar->WifiStaStatusRec;
                    if (status == s.Value0) SelectComboTextIfFound(cmbSTAStatus, s.Caption0);
                    if (status == s.Value1) SelectComboTextIfFound(cmbSTAStatus, s.Caption1);
                    break;
                }
                case 159:
                    // Falling back to Personal also matters for a later write: with index 0
                    // StaPasswordWritten is true, so the STA password is not held back.
                    if (outcome == KeyItemOutcome::Failed) cmdType->setCurrentIndex(0);
                    break;
                case 113:
                    if (k.Control == "lblMacValue" && outcome != KeyItemOutcome::Skipped) {
                        // A failed read shows six zero bytes, so the address of an earlier read
                        // does not stay on screen. The resize pads a short answer, which keeps
                        // b[5] below within bounds. A skipped key leaves the field untouched.
                        std::vector<uint8_t> b = got ? r.Value.Raw : std::vector<uint8_t>(6, 0);
                        b.resize(6, 0);
                        // In AP mode the module answers on the next address; FF + 1 shows as 100.
                        const int last = b[5] + (storedMode_ == 2 ? 1 : 0);
                        char tail[8];
                        std::snprintf(tail, sizeof tail, "%02X", last);
                        lblMacValue->setText(Q(WifiMacText(b, 5) + ":" + tail));
                    }
                    if (k.Control == "txtWifiMac" && got && dev.Port) dev.Port->WifiCacheMac = WifiMacText(r.Value.Raw, 6);
                    break;
                case 130:
                    // The cache holds 1 for an answer of 1 and 0 for any other. The handler after
                    // it runs even when the read failed, so the address rows still match what the
                    // list shows.
                    if (got && read) read->StaDhcp = r.Value.Number == 1 ? 1 : 0;
                    cmbWifiSTA_DHCPChange();
                    // Relies on the status list filled at key 124. Where no status was fetched the
                    // list has no matching caption, and the address is not asked for.
                    if (got && r.Value.Number == 1 && Str(cmbSTAStatus) == ctx_.ZorvVar->WifiStaStatusRec.Caption0) {
                        std::string unused;  // the module's address: asked, not shown
                        GetValWait(ctx_, std::string(PCmdVal_wifi_ip), ctx_.Timing.GetValPauseMs, unused);
                    }
                    break;
                case 129:
                    if (got && read) ip4(r, read->StaIp);
                    break;
                case 134:
                    if (got && read) ip4(r, read->SubnetMask);
                    break;
                case 133:
                    if (got && read) ip4(r, read->Gateway);
                    break;
                case 121:
                    if (!got) break;
                    // Three rows share this key and are told apart by control; the last branch is
                    // the AP authentication list. Another control read with key 121 would end up
                    // there unless it gets a branch of its own.
                    if (k.Control == "cmbWifiStaWifiAuth") {
                        if (read) read->StaAuth = static_cast<uint8_t>(r.Value.Number);
                        UpdateStaPwdVisibility();
                    } else if (k.Control == "chkShowPwd") {
                        chkShowPwdClick();
                        const int64_t v = r.Value.Number;
                        if (read) read->ApPwdNeeded = static_cast<uint8_t>(v);
                        // The answer for the STA box also sets the AP choice, as both live in key
                        // 121. With gt_ false, 3 selects yes and 0 selects no; another value, such
                        // as 8 from the STA pair, leaves the choice alone.
                        if (apPwdNeededSettable_) {
                            if (v == (gt_ ? 2 : 3)) SelectComboTextIfFound(cmbWifiAP_PwdNeeded, ctx_.ConstLangV->NeededY);
                            else if (v == 0) SelectComboTextIfFound(cmbWifiAP_PwdNeeded, ctx_.ConstLangV->NeededN);
                            cmbWifiAP_PwdNeededChange();
                        }
                    } else {
                        if (read) read->ApAuth = static_cast<uint8_t>(r.Value.Number);
                        UpdateApPwdVisibility();
                    }
                    break;
                case 125:
                    if (got && read) read->StaPassword = r.Value.Text;
                    break;
                case 151:
                    if (got && read) read->Wifi151 = static_cast<uint8_t>(r.Value.Number);
                    break;
                case 122:
                    if (got && read) read->ApSsid = r.Value.Text;
                    break;
                case 128:
                    if (SilentRead(r)) break;  // a printer lacking the key is read past
                    // The AP address is the one key whose own failure brings up the error box
                    // here. Setting failed keeps the check after the loop from showing a second
                    // box for the same read.
                    if (!got) {
                        ctx_.MsgBoxes->Show(MsgIcon::Error, ctx_.Lang_MSG_Title_Error, ctx_.Lang_Err_ReadData);
                        failed = true;
                        break;
                    }
                    if (read) ip4(r, read->ApIp);
                    break;
                case 123:
                    if (got && read) read->ApPassword = r.Value.Text;
                    break;
                case 136:
                    // The firmware version is a named value without a key number. It is asked at
                    // 136, the last key of the list, and the outcome of that key is not tested, so
                    // a model without the port row can still get its version.
                    if (versionRow_) {
                        std::string version;
                        dev.GetVal(std::string(PCmdVal_wifi_version), version);
                        if (dev.Port) dev.Port->WifiCacheVersion = version;
                        txtWifiProgramVer->setText(Q(version));
                    }
                    break;
                default: break;
            }
            return true;
        });
        // A printer that stopped answering ends the read before the keys whose failure the
        // window reports.
        if (report.Stopped && !failed) {
            ctx_.MsgBoxes->Show(MsgIcon::Error, ctx_.Lang_MSG_Title_Error, ctx_.Lang_Err_ReadData);
            failed = true;
        }
        if (failed) ForgetUnshown(items);
        else ForgetLacked();
    });
}

// Fits the address rows to the DHCP choice: mask, gateway and DNS are hidden while DHCP is not
// off, whereas the address stays visible but read-only. It is also connected to the status and
// roaming lists, so it must remain harmless when called again with nothing changed.
void TfrmWifiSetting_Mobile_2::cmbWifiSTA_DHCPChange() {
    const bool off = DhcpOff();
    const bool dev = ctx_.DeveloperMode;
    lblWifiSTA_Ip->show();
    edtWifiSTA_Ip->show();
    if (staIpSettable_) edtWifiSTA_Ip->setReadOnly(!off);
    txtSpt_WifiStaWifiIpAddr->setVisible(off && dev);
    for (QWidget* w : {static_cast<QWidget*>(txtTip1_WifiSTA_DefGateway), static_cast<QWidget*>(edtWifiSTA_DefGateway),
                       static_cast<QWidget*>(lblWifiSTA_SubMask), static_cast<QWidget*>(edtWifiSTA_SubMask)})
        w->setVisible(off);
    txtTip_WifiSTA_DefGateway->setVisible(off && dev);
    // BuildForm has no visibility rule for the DNS row, so this handler is what hides it on models
    // without the setting.
    lblDNS->setVisible(off && dnsRow_);
    edtDNS->setVisible(off && dnsRow_);
    if (ctx_.CapWifiListE) edtWifiSTA_DefGateway->setReadOnly(!off);
}

// Hides the STA password for authentication mode 0. This affects the display alone: whether key
// 125 is written depends on the no-password box and the security type. With nothing selected the
// field is shown, since an empty text differs from the mode 0 caption. Models without the list
// keep the field as it is.
void TfrmWifiSetting_Mobile_2::UpdateStaPwdVisibility() {
    if (!staAuthSettable_) return;
    const bool shown = Str(cmbWifiStaWifiAuth) != GetStaAuthMode0Caption(ctx_);
    lblWifiSTA_Pwd->setVisible(shown);
    edtWifiSTA_Pwd->setVisible(shown);
}

// The AP counterpart. Here the write of key 123 looks at the mode 0 caption as well, but it goes
// out too whenever a password is marked as needed.
void TfrmWifiSetting_Mobile_2::UpdateApPwdVisibility() {
    if (!apAuthSettable_) return;
    const bool shown = Str(cmbWifiApWifiAuth) != GetApAuthMode0Caption(ctx_);
    lblWifiAP_Pwd->setVisible(shown);
    edtWifiAP_Pwd->setVisible(shown);
}

// In spite of its name the box means "no password": ticking it locks the password field. The text
// in the field is kept, so clearing the tick brings it back into use.
void TfrmWifiSetting_Mobile_2::chkShowPwdClick() {
    const bool checked = chkShowPwd->isChecked();
    edtWifiSTA_Pwd->setEnabled(!checked);
    edtWifiSTA_Pwd->setReadOnly(checked);
}

// Runs when the port field is left: "" and "-3" become "0", and "70000" becomes "65535". A text
// such as "abc" gets an error box and stays in place; the converter of key 136 refuses it again at
// the write.
void TfrmWifiSetting_Mobile_2::CheckValue() {
    const std::string text = Trimmed(editPort);
    int64_t n = 0;
    if (text.empty()) {
        editPort->setText("0");
    } else if (KeyWholeNumber(text, n)) {
        if (n > 65535) editPort->setText("65535");
        if (n < 0) editPort->setText("0");
    } else {
        ShowErrorBox(ctx_, ReplaceTextFirst(LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}")), "{0}",
                                            LangText(ctx_, "Lang_Port")));
    }
}

std::string TfrmWifiSetting_Mobile_2::Joined(const char* first, const std::string& second) const {
    return LangText(ctx_, first) + ctx_.ConstLangV->WordSpace + second;
}

// Stops at the first row that fails and returns false. Rows whose key the printer lacked are
// passed over, so a missing value does not block the write. The port and the DNS server are not
// checked here; their converters do that in CheckKeys.
bool TfrmWifiSetting_Mobile_2::ValidateWifiInput() {
    TZorvVar& z = *ctx_.ZorvVar;
    const TConstLangV& lv = *ctx_.ConstLangV;
    bool off = false;
    if (!CheckWifiStateAndMode(ctx_, cmbWifiState, cmbWifiMode, off)) return false;
    // With the module switched off no other row is written, so their contents do not matter.
    if (off) return true;
    const std::string badIp = lv.WordInvalidIP + lv.WordExclamation;
    const std::string selectValid = LangText(ctx_, LangKey("Lang_All_00010014_11", "{0}"));
    const std::string authCaption = LangText(ctx_, "Lang_All_00210187_11");
    if (!StaMode()) {
        if (!LacksValue(txtWifiAP_WifiName) && Trimmed(txtWifiAP_WifiName).empty())
            return FailWifiInput(ctx_, txtWifiAP_WifiName, Joined("Lang_PInput", LangText(ctx_, "Lang_WifiName")));
        if (apPwdNeededSettable_) {
            const std::string n = Str(cmbWifiAP_PwdNeeded);
            if (!LacksValue(cmbWifiAP_PwdNeeded) && n != lv.NeededY && n != lv.NeededN)
                return FailWifiInput(ctx_, cmbWifiAP_PwdNeeded, Joined("Lang_PSelect", lv.PwdNeeded));
        }
        if (!LacksValue(edtWifiAP_Ip) && !ctx_.GlobalVar->IsValidIp(Trimmed(edtWifiAP_Ip)))
            return FailWifiInput(ctx_, edtWifiAP_Ip, badIp);
        std::string found;
        if (apAuthSettable_ && !LacksValue(cmbWifiApWifiAuth) && !FindNameByValue(Str(cmbWifiApWifiAuth), &apAuth_, found))
            return FailWifiInput(ctx_, cmbWifiApWifiAuth, ReplaceTextFirst(selectValid, "{0}", authCaption));
        // The authentication list is passed as null where the model cannot set it, so the emptied
        // combo box plays no part in deciding whether a password is called for.
        const bool needed = ApPasswordCalledFor(apPwdNeededSettable_, apAuthSettable_ ? cmbWifiApWifiAuth : nullptr);
        if (needed && !LacksValue(edtWifiAP_Pwd) && !CheckWifiPassword(ctx_, edtWifiAP_Pwd, ApPwdMinLength(ctx_, 1))) return false;
        return true;
    }
    if (!LacksValue(txtWifiSTA_WifiName) && Trimmed(txtWifiSTA_WifiName).empty())
        return FailWifiInput(ctx_, txtWifiSTA_WifiName, Joined("Lang_PInput", LangText(ctx_, "Lang_WifiName")));
    if (dhcpSettable_) {
        const std::string d = Str(cmbWifiSTA_DHCP);
        if (!LacksValue(cmbWifiSTA_DHCP) && d != z.WifiDhcpRec.Caption0 && d != z.WifiDhcpRec.Caption1)
            return FailWifiInput(ctx_, cmbWifiSTA_DHCP, Joined("Lang_PSelect", LangText(ctx_, "Lang_WifiDHCP")));
    }
    if (DhcpOff()) {
        // Only the success of the parsing counts here; the bytes are thrown away, and the
        // converters produce them again in the order the model wants.
        std::array<uint8_t, 4> b{};
        if (staIpSettable_ && !LacksValue(edtWifiSTA_Ip) && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_Ip), b))
            return FailWifiInput(ctx_, edtWifiSTA_Ip, badIp);
        const std::string enterValid = LangText(ctx_, "Lang_All_00010001_11") +
                                       LangText(ctx_, LangKey("Lang_All_00010003_11", "{0}"));
        if (ctx_.CapWifiListD && !LacksValue(edtWifiSTA_SubMask) && !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_SubMask), b))
            return FailWifiInput(ctx_, edtWifiSTA_SubMask, ReplaceTextFirst(enterValid, "{0}", LangText(ctx_, "Lang_Pos_00010080_12")));
        if (ctx_.CapWifiListE && !LacksValue(edtWifiSTA_DefGateway) &&
            !ctx_.GlobalVar->IpTextToBytes(Trimmed(edtWifiSTA_DefGateway), b))
            return FailWifiInput(ctx_, edtWifiSTA_DefGateway,
                         ReplaceTextFirst(enterValid, "{0}", LangText(ctx_, "Lang_Pos_00010081_12")));
        // Receives the name that belongs to the selected caption but is not used. The lookup just
        // proves that the text is an entry of the list.
        std::string found;
        if (staAuthSettable_ && !LacksValue(cmbWifiStaWifiAuth) && !FindNameByValue(Str(cmbWifiStaWifiAuth), &staAuth_, found))
            return FailWifiInput(ctx_, cmbWifiStaWifiAuth, ReplaceTextFirst(selectValid, "{0}", authCaption));
        // "No password" ticked disables the field and the write sends no password: nothing to check.
        const bool needed = StaPasswordCalledFor(chkShowPwd, staAuthSettable_ ? cmbWifiStaWifiAuth : nullptr);
        if (needed && !LacksValue(edtWifiSTA_Pwd) && !CheckWifiPassword(ctx_, edtWifiSTA_Pwd, StaPwdMinLength(ctx_, 1))) return false;
    }
    // An index test is enough for this row, because its converter would otherwise skip the key
    // silently and the user would not learn that nothing was set.
    if (roamingRow_ && !LacksValue(cmbWifiSTA_RoamTrigger) && cmbWifiSTA_RoamTrigger->currentIndex() < 0) {
        const std::string row = CaptionAsName(lblWifiSTA_RoamTrigger->text().toStdString());
        return FailWifiInput(ctx_, cmbWifiSTA_RoamTrigger, ReplaceTextFirst(selectValid, "{0}", row));
    }
    return true;
}

// Works in two stages: the checks of the form and the conversion of the rows, then the sending. A
// failure in the first stage returns before WriteWifiSettings is reached, so the printer never
// holds part of a set that could have been refused beforehand.
void TfrmWifiSetting_Mobile_2::btnWriteClick() {
    if (!ValidateWifiInput()) return;
    // Every row is converted and checked before the first key goes out.
    std::vector<KeyWriteStep> steps;
    // This is the sending order. The state and mode key leads, and key 125 directly follows the
    // chkShowPwd row because the two form a pair with one acknowledgement. Rows of both modes are
    // listed, and the WriteWhen conditions pick those that apply.
    if (!CheckKeys(Order({{"cmbWifiState", 120},         {"txtWifiSTA_WifiName", 124},   {"editPort", 136},
                          {"cmdType", 159},              {"cmbWifiSTA_DHCP", 130},       {"edtDNS", 158},
                          {"edtWifiSTA_Ip", 129},        {"edtWifiSTA_SubMask", 134},    {"edtWifiSTA_DefGateway", 133},
                          {"cmbWifiStaWifiAuth", 121},   {"chkShowPwd", 121},            {"edtWifiSTA_Pwd", 125},
                          {"cmbWifiSTA_RoamTrigger", 151}, {"txtWifiAP_WifiName", 122}, {"cmbWifiAP_PwdNeeded", 121},
                          {"edtWifiAP_Ip", 128},         {"cmbWifiApWifiAuth", 121},     {"edtWifiAP_Pwd", 123}}),
                   steps))
        return;
    WriteWifiSettings(steps);
}

// Sends the prepared steps and reports the result in one box. The flag and the two hooks live in
// this scope and are used while WriteKeys runs, so the reference captured by AfterStep stays valid
// for as long as the hook can be called from there.
void TfrmWifiSetting_Mobile_2::WriteWifiSettings(const std::vector<KeyWriteStep>& steps) {
    OnKeyPort([&](TDevNewPrt& dev, DevNewPrtKeyPort& port) {
        KeepWifiEditValues(dev, steps);
        KeyWriteRules rules = SavingWriteRules(ctx_.CapRfidExtra, 0);
        rules.SaveThenDrain = saveModel_;  // a model in both saves twice
        // The enterprise types take their certificates right after the security type, on the
        // port this write holds. The server keys the user sets there are typed after this
        // window's fields: this write leaves them as set (the enterprise password is the STA
        // password key), and a Set that failed there (refused, unanswered, or stopped by its
        // checks) ends this write unsaved: its box named the field, this one says the enterprise
        // settings were not saved.
        bool certificateSetFailed = false;
        // The certificate window opens only after key 159 went out successfully with a type above
        // 0, so not for Personal, and only if there is a window factory to open it.
        rules.AfterStepWhen = [this](const KeyWriteStep& step, bool ok) {
            return ok && step.Item->Id == 159 && step.Value.Number > 0 && ctx_.Windows;
        };
        rules.AfterStep = [this, &certificateSetFailed](const KeyWriteStep& step, bool) {
            KeyAfterStep after;
            const int type = static_cast<int>(step.Value.Number);
            // The function passed to Open sets the window up first: the security type must be
            // known before the user presses Set, because it decides which server fields have to be
            // filled.
            ctx_.Windows->Open(ctx_, "TForm20", [type, &after](QWidget* w) {
                auto* f = qobject_cast<TForm20*>(w);
                if (!f) return;
                f->SetSecurityType(type);
                // Taken after each Set: the factory frees the window before Open returns.
                QObject::connect(f, &TForm20::ServerSetDone, f, [f, &after] {
                    // A later Set overwrites the result of an earlier one, so the last attempt
                    // counts. If the window is closed without a Set, the result stays as it was
                    // constructed.
                    after.Written = f->ServerKeysWritten();
                    after.Failed = f->ServerSetFailed();
                });
            });
            // Kept outside the hook because the message at the end needs it: a write that ended
            // here should point to the enterprise settings and not to a key of this window.
            certificateSetFailed = after.Failed;
            return after;
        };
        const KeyWriteResult r = WriteKeys(port, steps, rules, false);
        // Nothing was sent in this case, and no result box is shown from here.
        if (r.What == KeyWriteResult::Kind::NotOpened) return;
        // Success is tested first, then the failed certificate Set, and the general failure text
        // covers the rest. The box keeps the information icon in all three cases.
        ctx_.MsgBoxes->Show(MsgIcon::Information, ctx_.Lang_MSG_Title_Warn,
                            r.ok()                 ? ctx_.Lang_ParaSet_OK + "\r\n" + LangText(ctx_, "msgSRP")
                            : certificateSetFailed ? LangText(ctx_, "Lang_WifiEnterpriseNotSaved")
                                                   : FailText(r));
    });
}

// Does nothing without a printer device, and also stops when WifiRestoreIsOnThePrinter answers
// true. Otherwise the module is reset to its factory defaults, with a callback that passes the
// busy state on to this window.
void TfrmWifiSetting_Mobile_2::btnWifiRestoreFactorySettingClick() {
    TDevNewPrt* dev = DevPrtOf(ctx_);
    if (!dev) return;
    if (WifiRestoreIsOnThePrinter(ctx_, *dev)) return;
    RestoreWifiModule(ctx_, *dev, WifiRestoreAction::FactoryDefault, [this](bool busy) { SetBusy(busy); });
}
